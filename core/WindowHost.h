#pragma once

// A window of a lower library (the completion window, the search, the settings dialog ...) asks the
// window above it for what it needs through a small interface of its own, declared beside it and
// named for what it asks. The upper window implements the interface and registers itself for as
// long as it is open; while none is registered the lower window has no one to ask.
//   class SearchHost : public WindowHost<SearchHost> { public: virtual void GoToNode(int) = 0; };
//   SearchHost::Register(this);   ...   SearchHost::Unregister(this);
//   if (SearchHost* host = SearchHost::current()) host->GoToNode(index);
template <class Interface> class WindowHost {
public:
    static Interface* current() { return slot(); }
    static void Register(Interface* host) { slot() = host; }
    // Only this host's registration ends: one registered after it stays.
    static void Unregister(const Interface* host) {
        if (slot() == host)
            slot() = nullptr;
    }

protected:
    WindowHost() = default;
    ~WindowHost() = default;

private:
    static Interface*& slot() {
        static Interface* host = nullptr;
        return host;
    }
};
