#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// A timed sequence: a script member function returning Sequence that waits with
// `co_await wait(seconds)`. It does nothing until a script starts it; from then on the
// scene's SequenceRunner owns the coroutine frame and destroys it when the sequence ends,
// its script's object is deactivated or destroyed, or the scene is replaced.
class Sequence {
public:
    struct promise_type {
        double waitSeconds = 0.0;
        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    // Hands the coroutine frame over to whoever runs it.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// `co_await Wait{s}` suspends the sequence until `s` game seconds have passed since the
// step ran, and always at least until the next frame.
struct Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};

}  // namespace engine
