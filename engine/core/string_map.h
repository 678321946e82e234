#pragma once
// A string-keyed hash map of 101 buckets. The map owns its key copies; each
// kind of map says how its values are deleted when replaced or cleared.
#include "engine/core/ptr_list.h"
#include "engine/core/string.h"

class StringMap {
public:
    static constexpr int kBuckets = 101;

    StringMap() = default;
    StringMap(const StringMap&) = delete;
    StringMap& operator=(const StringMap&) = delete;
    virtual ~StringMap();
    virtual void deleteValue(void* value) = 0;

    bool set(const char* key, void* value);
    void* get(const char* key) const;
    bool setEntry(const char* key, void* value) { return set(key, value); }
    void* getEntry(const char* key) const { return get(key); }
    void clear();

    static unsigned bucketOf(const char* key);

    // Visits every entry, bucket by bucket in insertion order.
    template <typename F>
    void forEach(F&& visit) const {
        for (const PtrList<Entry>& bucket : buckets_)
            for (int i = 0; i < bucket.size(); ++i) {
                const Entry* e = bucket.at(i);
                visit(static_cast<const char*>(e->key), e->value);
            }
    }

private:
    struct Entry {
        char* key;
        void* value;
    };
    PtrList<Entry> buckets_[kBuckets];
};

// A map whose values are deleted as T (through T's virtual destructor when it
// has one). Null values are ignored.
template <typename T>
class TypedMap : public StringMap {
public:
    ~TypedMap() override = default;
    void deleteValue(void* value) override { delete static_cast<T*>(value); }
    bool put(const char* key, T* value) { return setEntry(key, value); }
    T* find(const char* key) const { return static_cast<T*>(getEntry(key)); }
};

using StringValueMap = TypedMap<String>;
