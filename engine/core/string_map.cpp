/*
 * Hashes a key to one bucket and scans that bucket with strcmp, so keys that share a bucket stay
 * apart. Replacing a value and clearing the map pass old values to the derived class's
 * deleteValue.
 */
#include "engine/core/string_map.h"

#include <cstdint>
#include <cstring>

StringMap::~StringMap() {
    // Values stay with whoever owns them (owners call clear() to delete them);
    // the map's own entries and key copies go with it.
    for (PtrList<Entry>& bucket : buckets_) {
        // deleteValue cannot be used here: the derived part that defines it is already destroyed.
        for (int i = 0; i < bucket.size(); ++i) {
            Entry* e = bucket.at(i);
            delete[] e->key;
            delete e;
        }
        bucket.release();
    }
}

unsigned StringMap::bucketOf(const char* key) {
    uint32_t h = 0;
    // Going through signed char makes bytes above 127 hash alike whether plain char is signed or
    // not. For "ab", 97 * 31 + 98 is 3105, which lands in bucket 75.
    for (const char* p = key; *p; ++p)
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return h % kBuckets;
}

bool StringMap::set(const char* key, void* value) {
    if (!key)
        return false;
    size_t n = std::strlen(key);
    // Copied before anything is freed, since the key passed in may be the entry's own.
    char* copy = new char[n + 1];
    std::memcpy(copy, key, n + 1);
    PtrList<Entry>& bucket = buckets_[bucketOf(key)];
    for (int i = 0; i < bucket.size(); ++i) {
        Entry* e = bucket.at(i);
        if (std::strcmp(e->key, key) == 0) {
            delete[] e->key;
            // Setting the same pointer again must not delete it, as it is stored again below.
            if (e->value != value)
                deleteValue(e->value);
            e->key = copy;
            e->value = value;
            return true;
        }
    }
    bucket.push(new Entry{copy, value});
    return true;
}

void* StringMap::get(const char* key) const {
    if (!key)
        return nullptr;
    const PtrList<Entry>& bucket = buckets_[bucketOf(key)];
    for (int i = 0; i < bucket.size(); ++i) {
        const Entry* e = bucket.at(i);
        if (std::strcmp(e->key, key) == 0)
            return e->value;
    }
    return nullptr;
}

void StringMap::clear() {
    for (PtrList<Entry>& bucket : buckets_) {
        for (int i = 0; i < bucket.size(); ++i) {
            Entry* e = bucket.at(i);
            deleteValue(e->value);
            delete[] e->key;
            delete e;
        }
        bucket.release();
    }
}
