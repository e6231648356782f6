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
    // Told when a texture is dropped, so the renderer forgets its pixels.
    using DropListener = std::function<void(const std::string& name)>;

    static TextureCache* getInstance();

    void setSizeProvider(SizeProvider provider);
    // A fixed size for one name, consulted before the provider.
    void setSize(const std::string& name, Size size);
    // The size of `name`, or nullopt when neither a fixed size nor the
    // provider knows it.
    std::optional<Size> sizeOf(const std::string& name) const;
    // Forgets what is known of `name` (its fixed size, the frames cut from
    // it, the renderer's pixels and file lookup), so a file written again
    // under the same name is read anew.
    void removeTextureForKey(const std::string& name);
    void setDropListener(DropListener listener);
    // Forgets fixed sizes, the provider and the drop listener.
    void reset();

private:
    TextureCache() = default;
    SizeProvider provider_;
    DropListener dropListener_;
    std::map<std::string, Size, std::less<>> sizes_;
};

}  // namespace engine
