#pragma once

#include <curl/curl.h>

namespace platform {

// One libcurl easy handle, cleaned up with its owner. The library's process-wide set-up runs once,
// before the first handle is made. Every handle speaks HTTP and HTTPS only and never raises signals,
// so that a time-out works on any thread.
class CurlHandle {
public:
    CurlHandle() {
        static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (globalInit != CURLE_OK)
            return;
        m_curl = curl_easy_init();
        if (!m_curl)
            return;
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    ~CurlHandle() {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    CURL* get() const { return m_curl; }
    explicit operator bool() const { return m_curl != nullptr; }

private:
    CURL* m_curl = nullptr;
};

// A request's own header lines, freed with their owner.
class CurlHeaders {
public:
    CurlHeaders() = default;
    ~CurlHeaders() { curl_slist_free_all(m_list); }
    CurlHeaders(const CurlHeaders&) = delete;
    CurlHeaders& operator=(const CurlHeaders&) = delete;

    void append(const char* line) { m_list = curl_slist_append(m_list, line); }
    curl_slist* get() const { return m_list; }

private:
    curl_slist* m_list = nullptr;
};

} // namespace platform
