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
        // Order matters (equal-depth sprites draw in creation order), so no swap-and-pop. Each entry is
        // found and closed up with one block move: a level's teardown takes out a thousand renderers,
        // and moving the rest up one by one was most of that.
        for (auto it = std::find(list.begin(), list.end(), item); it != list.end();
             it = std::find(it, list.end(), item)) {
            it = list.erase(it);
        }
    }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace engine
