#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/node.h"

struct SDL_Surface;

namespace engine {

struct ArmatureData;
struct AudioClip;
class Log;
class Node;
class Scene;
class Component;
class Fields;

/// A decoded picture (RGBA), owned by the resource cache for the life of the program.
struct Picture {
    std::string path;
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    ~Picture();
};

/// Makes components by the type names templates use.
class ComponentRegistry {
public:
    using Factory = std::function<Component&(Node&)>;
    template <class T>
    void add(const std::string& type) {
        factories_[type] = [](Node& n) -> Component& { return n.add<T>(); };
    }
    const Factory* find(const std::string& type) const;

private:
    std::map<std::string, Factory> factories_;
};

/// Authored assets by resource path (no extension) under the assets folder, each loaded once.
/// Every failure is an AssetError naming the file and, where it applies, the field.
class Resources {
public:
    /// Objects and arrays nest at most this deep in any JSON asset.
    static constexpr int kMaxJsonDepth = 128;
    /// A template's nodes nest at most this deep (the root is level 1).
    static constexpr int kMaxTemplateDepth = 48;

    /// Parses the bytes of a JSON asset; malformed or too deeply nested text is an AssetError
    /// naming `file`.
    static nlohmann::json parseJson(const std::string& bytes, const std::string& file);

    Resources(std::filesystem::path root, Scene& scene, ComponentRegistry& registry);
    ~Resources();

    const std::filesystem::path& root() const { return root_; }
    /// Refuses a resource path that could name a file outside the assets folder: an absolute one,
    /// or one with a ".." part. The AssetError reads "PATH: what".
    static void checkPath(const std::string& path);
    /// The file a resource path names with extension `ext` (".json", ".png", ...). A path that
    /// checkPath refuses is an AssetError here, naming the template being built if any.
    std::filesystem::path file(const std::string& path, const std::string& ext) const;
    /// False for a missing file, and for a path checkPath refuses (no asset lies there).
    bool exists(const std::string& path, const std::string& ext) const;

    /// A JSON data asset "<path>.json".
    const nlohmann::json& json(const std::string& path);
    /// A text asset's raw bytes: "<path>.txt", or the file "<path>" itself.
    const std::string& text(const std::string& path);
    /// A picture "<path>.png"; `usedBy` (e.g. a field name) goes into the message if it is missing.
    std::shared_ptr<const Picture> picture(const std::string& path, const std::string& usedBy = {});
    /// A picture if it exists, else nullptr (no error).
    std::shared_ptr<const Picture> tryPicture(const std::string& path);
    /// Starts decoding the pictures "<path>.png" side by side on threads of their own, so that
    /// the picture() calls that follow wait at most for the slowest of them instead of decoding one
    /// after another. Paths already loaded, under way or missing are left to picture().
    void prefetchPictures(const std::vector<std::string>& paths);
    /// The suffix of localised pictures ("_en", "_cn", ...): a template field marked "localised"
    /// names "<path><suffix>.png". Empty until the game sets it.
    const std::string& localisedSuffix() const { return localisedSuffix_; }
    void setLocalisedSuffix(std::string suffix) { localisedSuffix_ = std::move(suffix); }
    std::shared_ptr<const ArmatureData> armature(const std::string& path, const std::string& usedBy = {});
    std::shared_ptr<const AudioClip> clip(const std::string& path, const std::string& usedBy = {});

    /// True when a template "<path>.json" exists.
    bool hasTemplate(const std::string& path) const { return exists(path, ".json"); }
    /// Builds the template "<path>.json" as the last child of `parent` (nullptr: a scene root).
    /// Components' awake() runs once the whole tree exists. On a malformed template nothing is
    /// left in the scene and the AssetError names the file and the field.
    Node& instantiate(const std::string& path, Node* parent);
    /// Builds a template from JSON already in memory (tests); `name` is used in messages.
    Node& instantiate(const nlohmann::json& tree, const std::string& name, Node* parent);

private:
    /// Throws checkPath's AssetError for a path outside the assets folder, named by `who` if given.
    static void refuseOutside(const std::string& path, const std::string& who);
    [[noreturn]] void missing(const std::string& path, const std::string& ext,
                              const std::string& usedBy) const;
    Node& build(const Fields& f, Node* parent, int level);
    /// `usedBy`, with the template being built when that asked for it.
    std::string asker(const std::string& usedBy) const;
    /// Runs `load`; an AssetError from it is given the asker's name when it lacks one.
    template <class Load>
    auto withAsker(const std::string& usedBy, Load load) -> decltype(load());

    std::filesystem::path root_;
    Scene& scene_;
    ComponentRegistry& registry_;
    std::unordered_map<std::string, nlohmann::json> json_;
    std::unordered_map<std::string, std::string> text_;
    std::unordered_map<std::string, std::shared_ptr<const Picture>> pictures_;
    std::unordered_map<std::string, std::future<std::shared_ptr<const Picture>>> decoding_;
    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::string localisedSuffix_;
    std::vector<std::string> building_;  // template files being instantiated, innermost last
};

}  // namespace engine
