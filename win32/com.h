#pragma once

// A COM interface pointer that releases its object when it goes out of scope.

namespace win32 {

template <typename T>
class Com {
  public:
    Com() = default;
    ~Com() {
        if (m_p != nullptr) {
            m_p->Release();
        }
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    // Where a function that makes the object puts it.
    T** out() { return &m_p; }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }

  private:
    T* m_p = nullptr;
};

}  // namespace win32
