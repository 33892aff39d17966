#pragma once
// The list and map operations behind the container entry points. Every operation checks
// its indexes and counts before it changes anything and reports a bad one by throwing
// std::out_of_range (the argument's name as text) or std::invalid_argument ("invalid range");
// the entry point's guard turns those into pending managed exceptions. Sources are copied
// before use, so a container may be its own source.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

namespace Swig
{
template <class T> struct VectorOps
{
    using Vector = std::vector<T>;

    static Vector* NewWithCapacity(int32_t capacity)
    {
        if (capacity < 0)
            throw std::out_of_range("capacity");
        auto* made = new Vector();
        made->reserve(static_cast<size_t>(capacity));
        return made;
    }

    static uint32_t Size(const Vector& v) { return static_cast<uint32_t>(v.size()); }
    static uint32_t Capacity(const Vector& v) { return static_cast<uint32_t>(v.capacity()); }
    static void Reserve(Vector& v, uint32_t n) { v.reserve(n); }

    static T& At(Vector& v, int32_t index)
    {
        if (index < 0 || static_cast<size_t>(index) >= v.size())
            throw std::out_of_range("index");
        return v[static_cast<size_t>(index)];
    }

    static void SetItem(Vector& v, int32_t index, const T& value) { At(v, index) = value; }

    static void AddRange(Vector& v, const Vector& source)
    {
        const Vector copy(source);
        v.insert(v.end(), copy.begin(), copy.end());
    }

    // index then count then the range, so no sum can wrap.
    static void CheckRange(const Vector& v, int32_t index, int32_t count)
    {
        if (index < 0)
            throw std::out_of_range("index");
        if (count < 0)
            throw std::out_of_range("count");
        if (static_cast<size_t>(index) > v.size() || static_cast<size_t>(count) > v.size() - static_cast<size_t>(index))
            throw std::invalid_argument("invalid range");
    }

    static Vector* GetRange(const Vector& v, int32_t index, int32_t count)
    {
        CheckRange(v, index, count);
        return new Vector(v.begin() + index, v.begin() + index + count);
    }

    static void Insert(Vector& v, int32_t index, const T& value)
    {
        if (index < 0 || static_cast<size_t>(index) > v.size())
            throw std::out_of_range("index");
        const T copy(value);
        v.insert(v.begin() + index, copy);
    }

    static void InsertRange(Vector& v, int32_t index, const Vector& source)
    {
        if (index < 0 || static_cast<size_t>(index) > v.size())
            throw std::out_of_range("index");
        const Vector copy(source);
        v.insert(v.begin() + index, copy.begin(), copy.end());
    }

    static void RemoveAt(Vector& v, int32_t index)
    {
        At(v, index);
        v.erase(v.begin() + index);
    }

    static void RemoveRange(Vector& v, int32_t index, int32_t count)
    {
        CheckRange(v, index, count);
        v.erase(v.begin() + index, v.begin() + index + count);
    }

    static Vector* Repeat(const T& value, int32_t count)
    {
        if (count < 0)
            throw std::out_of_range("count");
        return new Vector(static_cast<size_t>(count), value);
    }

    static void Reverse(Vector& v) { std::reverse(v.begin(), v.end()); }

    static void Reverse(Vector& v, int32_t index, int32_t count)
    {
        CheckRange(v, index, count);
        std::reverse(v.begin() + index, v.begin() + index + count);
    }

    static void SetRange(Vector& v, int32_t index, const Vector& source)
    {
        if (index < 0)
            throw std::out_of_range("index");
        if (static_cast<size_t>(index) + source.size() > v.size())
            throw std::out_of_range("index");
        const Vector copy(source);
        std::copy(copy.begin(), copy.end(), v.begin() + index);
    }

    static int32_t IndexOf(const Vector& v, const T& value)
    {
        auto found = std::find(v.begin(), v.end(), value);
        return found == v.end() ? -1 : static_cast<int32_t>(found - v.begin());
    }

    static int32_t LastIndexOf(const Vector& v, const T& value)
    {
        auto found = std::find(v.rbegin(), v.rend(), value);
        return found == v.rend() ? -1 : static_cast<int32_t>(v.rend() - found - 1);
    }

    static bool Remove(Vector& v, const T& value)
    {
        const int32_t index = IndexOf(v, value);
        if (index < 0)
            return false;
        v.erase(v.begin() + index);
        return true;
    }
};

template <class K, class V> struct MapOps
{
    using Map = std::map<K, V>;

    // A key iterator: where the next key is and the map it walks.
    struct Iterator
    {
        const Map* map;
        typename Map::const_iterator position;
    };

    static V& GetItem(Map& m, const K& key)
    {
        auto found = m.find(key);
        if (found == m.end())
            throw std::out_of_range("key not found");
        return found->second;
    }

    static void Add(Map& m, const K& key, const V& value)
    {
        if (m.find(key) != m.end())
            throw std::out_of_range("key already exists");
        m.emplace(key, value);
    }

    static bool Remove(Map& m, const K& key) { return m.erase(key) > 0; }

    static Iterator* Begin(const Map& m) { return new Iterator{&m, m.begin()}; }

    // The walk stops at the map's end instead of reading past it.
    static const K& NextKey(Iterator& it)
    {
        if (it.position == it.map->end())
            throw std::out_of_range("iterator");
        const K& key = it.position->first;
        ++it.position;
        return key;
    }
};

} // namespace Swig
