#include "engine/resources/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/core/asset_error.h"
#include "engine/render/armature.h"
#include "engine/resources/fields.h"
#include "engine/scene/scene.h"

namespace engine {

Picture::~Picture() {
    if (surface) SDL_FreeSurface(surface);
}

const ComponentRegistry::Factory* ComponentRegistry::find(const std::string& type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : &it->second;
}

Resources::Resources(std::filesystem::path root, Scene& scene, ComponentRegistry& registry)
    : root_(std::move(root)), scene_(scene), registry_(registry) {}

Resources::~Resources() = default;

std::filesystem::path Resources::file(const std::string& path, const std::string& ext) const {
    return root_ / (path + ext);
}

bool Resources::exists(const std::string& path, const std::string& ext) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(file(path, ext), ec);
}

void Resources::missing(const std::string& path, const std::string& ext, const std::string& usedBy) const {
    throw AssetError(file(path, ext).string() + ": missing" +
                     (usedBy.empty() ? std::string() : " (named by " + usedBy + ")"));
}

namespace {
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw AssetError(p.string() + ": cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw AssetError(p.string() + ": read error");
    return ss.str();
}
}  // namespace

const nlohmann::json& Resources::json(const std::string& path) {
    if (auto it = json_.find(path); it != json_.end()) return it->second;
    if (!exists(path, ".json")) missing(path, ".json", {});
    const auto f = file(path, ".json");
    try {
        return json_[path] = nlohmann::json::parse(readFile(f));
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(f.string() + ": malformed JSON: " + e.what());
    }
}

const std::string& Resources::text(const std::string& path) {
    if (auto it = text_.find(path); it != text_.end()) return it->second;
    if (exists(path, ".txt")) return text_[path] = readFile(file(path, ".txt"));
    if (exists(path, "")) return text_[path] = readFile(file(path, ""));
    missing(path, ".txt", {});
}

std::shared_ptr<const Picture> Resources::tryPicture(const std::string& path) {
    if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
    if (!exists(path, ".png")) return nullptr;
    return picture(path);
}

std::shared_ptr<const Picture> Resources::picture(const std::string& path, const std::string& usedBy) {
    if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
    if (!exists(path, ".png")) missing(path, ".png", usedBy);
    const auto f = file(path, ".png");
    SDL_Surface* raw = IMG_Load(f.string().c_str());
    if (!raw) throw AssetError(f.string() + ": not a readable PNG: " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!rgba) throw AssetError(f.string() + ": cannot convert: " + SDL_GetError());
    auto p = std::make_shared<Picture>();
    p->path = path;
    p->width = rgba->w;
    p->height = rgba->h;
    p->surface = rgba;
    return pictures_[path] = p;
}

std::shared_ptr<const ArmatureData> Resources::armature(const std::string& path, const std::string& usedBy) {
    if (auto it = armatures_.find(path); it != armatures_.end()) return it->second;
    if (!exists(path, ".json")) missing(path, ".json", usedBy);
    return armatures_[path] = parseArmature(json(path), file(path, ".json").string());
}

std::shared_ptr<const AudioClip> Resources::clip(const std::string& path, const std::string& usedBy) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    if (!exists(path, ".wav")) missing(path, ".wav", usedBy);
    return clips_[path] = loadWav(file(path, ".wav"), path);
}

Node& Resources::instantiate(const std::string& path, Node* parent) {
    if (!exists(path, ".json")) missing(path, ".json", "a template");
    return instantiate(json(path), file(path, ".json").string(), parent);
}

Node& Resources::instantiate(const nlohmann::json& tree, const std::string& name, Node* parent) {
    scene_.beginBuild();
    Node* root = nullptr;
    try {
        root = &build(tree, name, "", parent);
    } catch (...) {
        // Leave nothing half-built behind; awake() never ran for it.
        scene_.endBuild();
        throw;
    }
    try {
        scene_.endBuild();
    } catch (const AssetError& e) {
        // An awake() found the tree wrong: the error names the file, and the tree goes.
        root->destroy();
        throw AssetError(name + ": " + e.what());
    } catch (...) {
        root->destroy();
        throw;
    }
    return *root;
}

Node& Resources::build(const nlohmann::json& j, const std::string& file, const std::string& field,
                       Node* parent) {
    Fields f(j, file, field);
    Node& n = scene_.create(f.string("name"), parent);
    try {
        if (f.has("rect")) {
            Fields r = f.object("rect");
            RectLayout rl;
            rl.anchorMin = r.vec2("anchorMin", rl.anchorMin);
            rl.anchorMax = r.vec2("anchorMax", rl.anchorMax);
            rl.pivot = r.vec2("pivot", rl.pivot);
            rl.sizeDelta = r.vec2("size", rl.sizeDelta);
            rl.anchoredPosition = r.vec2("pos", rl.anchoredPosition);
            n.setRect(rl);
        }
        if (f.has("position")) n.setLocalPosition(f.vec2("position"));
        n.setLocalScale(f.number("scale", 1));
        for (auto& c : f.objects("components")) {
            const auto type = c.string("type");
            const auto* factory = registry_.find(type);
            if (!factory) c.fail("type", "unknown component type '" + type + "'");
            Component& comp = (*factory)(n);
            comp.load(c);
        }
        auto kids = f.objects("children");
        for (size_t i = 0; i < kids.size(); ++i)
            build(kids[i].json(), file, f.fieldName("children") + "[" + std::to_string(i) + "]", &n);
        n.setActive(f.boolean("active", true));
    } catch (...) {
        n.destroy();
        throw;
    }
    return n;
}

}  // namespace engine
