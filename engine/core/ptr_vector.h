#pragma once
// A growable array of untyped item pointers. It never deletes its items.

class PtrVector {
public:
    PtrVector() = default;
    explicit PtrVector(int capacity);
    PtrVector(const PtrVector&) = delete;
    PtrVector& operator=(const PtrVector&) = delete;
    virtual ~PtrVector();

    int push(void* item);
    void* at(int index) const;
    void* back() const;
    int size() const { return count_; }
    int capacity() const { return capacity_; }
    void* removeAt(int index);
    void* removeSwap(int index);
    // Swap-removes the first entry equal to item; false when there is none.
    bool removeFirstSwap(const void* item);
    void clear() { count_ = 0; }
    void release();
    void reserve(int n);

    // Typed access for callers that know what they stored.
    template <typename T>
    T* get(int index) const {
        return static_cast<T*>(at(index));
    }

private:
    void** items_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
};
