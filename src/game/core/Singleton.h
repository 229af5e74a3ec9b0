#pragma once
// Process-wide plain singletons for managers that need no scene presence (the bus, the currency,
// the grades...). Instance() creates the object with its default constructor on first use; the
// object then lives to the end of the process and is never destroyed, so a late caller during
// shutdown still finds it. Single game thread: no lock.
//
//   class CurrencyMgr : public Singleton<CurrencyMgr> { ... };
//   CurrencyMgr::Instance().AddGold(...);
//
// A class with a private constructor makes Singleton<T> a friend.

// Empty common base of every singleton kind.
class ISingleton {
  public:
    virtual ~ISingleton() = default;

  protected:
    ISingleton() = default;
    ISingleton(const ISingleton&) = delete;
    ISingleton& operator=(const ISingleton&) = delete;
};

template <class T>
class Singleton : public ISingleton {
  public:
    static T& Instance() {
        if (_instance == nullptr) _instance = new T();
        return *_instance;
    }

  protected:
    Singleton() = default;

  private:
    // Null until the first Instance() call; never reset.
    inline static T* _instance = nullptr;
};
