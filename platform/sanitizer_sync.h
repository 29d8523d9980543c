#pragma once
// Hand-overs between threads that Qt or GStreamer order (a posted event, the
// end of a QThread before wait() returns, data handed to GStreamer for its
// streaming threads) synchronise inside those libraries, which are not built
// with ThreadSanitizer: the tool does not see them and takes the data handed
// over for a race. SanitizerRelease on the sending thread, after the data is
// written and before the hand-over, and SanitizerAcquire on the receiving
// thread, before the data is read, both on the same address, show it the
// edge. Both do nothing in other builds.

#if defined(__SANITIZE_THREAD__)
#define HM_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HM_THREAD_SANITIZER 1
#endif
#endif

#ifdef HM_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
inline void SanitizerRelease(const void* Token) { __tsan_release(const_cast<void*>(Token)); }
inline void SanitizerAcquire(const void* Token) { __tsan_acquire(const_cast<void*>(Token)); }
#else
inline void SanitizerRelease(const void*) {}
inline void SanitizerAcquire(const void*) {}
#endif

// Releases Token when the scope is left, whichever way: the end of a
// thread's work, before the thread that waits for it goes on.
class TsanitizerReleaseAtExit {
  public:
    explicit TsanitizerReleaseAtExit(const void* Token) : FToken(Token) {}
    ~TsanitizerReleaseAtExit() { SanitizerRelease(FToken); }
    TsanitizerReleaseAtExit(const TsanitizerReleaseAtExit&) = delete;
    TsanitizerReleaseAtExit& operator=(const TsanitizerReleaseAtExit&) = delete;

  private:
    const void* FToken;
};
