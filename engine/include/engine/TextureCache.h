#pragma once
// What the scene graph knows of textures: their size by name. The renderer
// registers a size provider backed by its art; tests may set sizes directly.
// Names are texture or sprite-frame names alike. Game thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class TextureCache {
public:
    using SizeProvider = std::function<std::optional<Size>(const std::string& name)>;

    static TextureCache* getInstance();

    void setSizeProvider(SizeProvider provider);
    // A fixed size for one name, consulted before the provider.
    void setSize(const std::string& name, Size size);
    // The size of `name`, or nullopt when neither a fixed size nor the
    // provider knows it.
    std::optional<Size> sizeOf(const std::string& name) const;
    // Forgets fixed sizes and the provider.
    void reset();

private:
    TextureCache() = default;
    SizeProvider provider_;
    std::map<std::string, Size, std::less<>> sizes_;
};

}  // namespace engine
