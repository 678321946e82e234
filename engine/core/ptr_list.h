#pragma once
// A PtrVector that says in its type what it holds: the same array, growth
// and removal rules, without the casts. PtrList never deletes its items;
// OwnedPtrList deletes the ones it still holds when it goes.

#include "engine/core/ptr_vector.h"

template <typename T>
class PtrList {
public:
    PtrList() = default;
    explicit PtrList(int capacity) : items_(capacity) {}
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    int push(T* item) { return items_.push(item); }
    T* at(int index) const { return static_cast<T*>(items_.at(index)); }
    T* back() const { return static_cast<T*>(items_.back()); }
    int size() const { return items_.size(); }
    int capacity() const { return items_.capacity(); }
    T* removeAt(int index) { return static_cast<T*>(items_.removeAt(index)); }
    T* removeSwap(int index) { return static_cast<T*>(items_.removeSwap(index)); }
    // Swap-removes the first entry equal to item; false when there is none.
    bool removeFirstSwap(const T* item) { return items_.removeFirstSwap(item); }
    void clear() { items_.clear(); }
    void release() { items_.release(); }
    void reserve(int n) { items_.reserve(n); }

private:
    PtrVector items_;
};

// A list that owns its items. Owners that must free them at a set moment
// (before other members go, or in a clear) call deleteAll there; whatever is
// still held when the list goes is deleted then.
template <typename T>
class OwnedPtrList : public PtrList<T> {
public:
    using PtrList<T>::PtrList;
    ~OwnedPtrList() { deleteAll(); }

    // Deletes every item in index order, then empties the list; its array
    // is kept. The count is read afresh after each delete.
    void deleteAll() {
        static_assert(sizeof(T) > 0, "the item type must be complete where it is deleted");
        for (int i = 0; i < this->size(); ++i)
            delete this->at(i);
        this->clear();
    }
};
