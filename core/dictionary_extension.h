#pragma once

namespace stompwalk {

struct DictionaryExtension {
    // The value under `key`, or a value-initialised one (null, 0, empty) when the key is absent.
    template <class Map>
    static typename Map::mapped_type TryGet(const Map& dict, const typename Map::key_type& key) {
        auto it = dict.find(key);
        return it == dict.end() ? typename Map::mapped_type{} : it->second;
    }
};

}  // namespace stompwalk
