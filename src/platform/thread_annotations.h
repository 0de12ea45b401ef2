#pragma once

// Hand-over points that ThreadSanitizer cannot see by itself. An object handed from one thread to
// another through Qt's event queue is synchronised by a mutex inside the Qt library, which is not
// built with the sanitizer; without these marks every such hand-over reads as a data race.
// The sender marks the object after its last write (announceHandOver), the receiver before its
// first read (acceptHandOver). Outside a ThreadSanitizer build both do nothing.

#if defined(__SANITIZE_THREAD__)
#define CALVAN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CALVAN_TSAN 1
#endif
#endif

#ifdef CALVAN_TSAN
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

inline void announceHandOver([[maybe_unused]] const void* object)
{
#ifdef CALVAN_TSAN
    __tsan_release(const_cast<void*>(object));
#endif
}

inline void acceptHandOver([[maybe_unused]] const void* object)
{
#ifdef CALVAN_TSAN
    __tsan_acquire(const_cast<void*>(object));
#endif
}
