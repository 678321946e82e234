/*
 * Stores untyped pointers in one heap array that grows on demand and can be emptied without being
 * freed. An index outside 0 to count - 1 yields null instead of touching the array. Only the array
 * is freed here; the items stay with whoever made them.
 */
#include "engine/core/ptr_vector.h"

#include <cstring>

PtrVector::PtrVector(int capacity) {
    if (capacity > 0)
        reserve(capacity);
}

PtrVector::~PtrVector() {
    delete[] items_;
}

void PtrVector::reserve(int n) {
    if (n <= capacity_)
        return;
    void** fresh = new void*[n]();
    if (count_)
        std::memcpy(fresh, items_, sizeof(void*) * count_);
    delete[] items_;
    items_ = fresh;
    capacity_ = n;
}

int PtrVector::push(void* item) {
    // Capacity runs 2, 4, 8 and so on, so a long run of pushes copies the array seldom.
    if (count_ == capacity_)
        reserve(capacity_ ? capacity_ * 2 : 2);
    items_[count_] = item;
    return count_++;
}

void* PtrVector::at(int index) const {
    if (index < 0 || index >= count_)
        return nullptr;
    return items_[index];
}

void* PtrVector::back() const {
    return count_ ? items_[count_ - 1] : nullptr;
}

void* PtrVector::removeAt(int index) {
    if (index < 0 || index >= count_)
        return nullptr;
    void* item = items_[index];
    // Closes the gap and keeps the order: removing index 1 of 4 moves two pointers down.
    std::memmove(items_ + index, items_ + index + 1, sizeof(void*) * (count_ - index - 1));
    --count_;
    return item;
}

void* PtrVector::removeSwap(int index) {
    if (index < 0 || index >= count_)
        return nullptr;
    void* item = items_[index];
    // The last item fills the hole, so order is lost and a forward loop must look at the same
    // index again.
    items_[index] = items_[count_ - 1];
    --count_;
    return item;
}

bool PtrVector::removeFirstSwap(const void* item) {
    for (int i = 0; i < count_; ++i) {
        if (items_[i] == item) {
            removeSwap(i);
            return true;
        }
    }
    return false;
}

void PtrVector::release() {
    delete[] items_;
    items_ = nullptr;
    capacity_ = count_ = 0;
}
