#pragma once

#include <locale.h>

namespace platform {

// While it lives, the calling thread takes multibyte text (file names, archive entry names) as
// UTF-8, whatever locale the process runs in; the other parts of the locale stay as they are.
class Utf8Ctype {
public:
    Utf8Ctype();
    ~Utf8Ctype();
    Utf8Ctype(const Utf8Ctype&) = delete;
    Utf8Ctype& operator=(const Utf8Ctype&) = delete;

private:
    locale_t m_utf8 = nullptr;
    locale_t m_previous = nullptr;
};

} // namespace platform
