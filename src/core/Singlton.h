#pragma once
// Base of the process-wide services: one instance per type, created on first use and
// destroyed at process exit. A service with a non-public constructor or onCreate()
// declares `friend class Singlton<T>;`.

template <class T>
class Singlton {
public:
    Singlton(const Singlton&) = delete;
    Singlton& operator=(const Singlton&) = delete;

    static T& shared() {
        static T instance;  // thread-safe initialisation, destroyed from the exit list
        if (firstrun) {
            // Cleared first so that an onCreate() reaching shared() again gets the
            // instance instead of a second onCreate().
            firstrun = false;
            // Resolved statically: T's own onCreate() when it declares one.
            instance.onCreate();
        }
        return instance;
    }

    // Empty default hook; derived services hide it with their own.
    void onCreate() {}

protected:
    Singlton() = default;
    ~Singlton() = default;

    static inline bool firstrun = true;
};
