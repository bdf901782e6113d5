#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// Every live component of one kind, in the order they were attached. Renderers, cameras, lights and
/// colliders add themselves when attached to an object and leave when detached, so no system walks
/// the whole scene.
template <class T>
class Registry {
public:
    static const std::vector<T*>& All() { return List(); }
    static void Add(T* item) { List().push_back(item); }
    static void Remove(T* item) {
        auto& list = List();
        // Order matters (equal-depth sprites draw in creation order), so no swap-and-pop.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace engine
