#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/picture.h"
#include "engine/scene/node.h"

namespace engine {

struct ArmatureData;
struct AudioClip;
class Log;
class Node;
class Scene;
class Component;
class Fields;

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
    /// The largest files read, in bytes: a JSON asset (data or template), a text asset, a sound.
    /// Pictures have their own caps (picture.h).
    static constexpr size_t kMaxJsonBytes = size_t(4) << 20;
    static constexpr size_t kMaxTextBytes = size_t(1) << 20;
    static constexpr size_t kMaxSoundBytes = size_t(16) << 20;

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
    /// A picture "<path>.png", its header read and checked now and its pixels decoded on first use;
    /// `usedBy` (e.g. a field name) goes into the message if it is missing or broken.
    std::shared_ptr<const Picture> picture(const std::string& path, const std::string& usedBy = {});
    /// A picture if it exists, else nullptr (no error for a missing one).
    std::shared_ptr<const Picture> tryPicture(const std::string& path);
    /// On: the pictures a template built from a file names start decoding ahead, side by side on
    /// threads of their own, once it is built (a screen is built when it is about to show). Off (the default:
    /// headless, or a build without threads): every picture decodes on the thread that first
    /// draws it.
    void setDecodeAhead(bool on) { decodeAhead_ = on; }
    bool decodeAhead() const { return decodeAhead_; }
    /// When decoding ahead, starts decoding every picture named so far that holds no pixels (a
    /// window calls it once its first frame is up, so what later screens show is ready for them).
    void prefetchNamedPictures();
    /// Calls `take` with pictures whose decode ahead has finished (their pixels wait, not yet drawn)
    /// until it returns true. Returns whether it did, or a decode ahead is still under way.
    bool forDecodedPictures(const std::function<bool(const std::shared_ptr<const Picture>&)>& take) const;
    /// Counts the pictures queued to decode ahead so far.
    uint64_t decodesQueued() const { return decodesQueued_; }
    /// The suffix of localised pictures ("_en", "_cn", ...): a template field marked "localised"
    /// names "<path><suffix>.png". Empty until the game sets it.
    const std::string& localisedSuffix() const { return localisedSuffix_; }
    void setLocalisedSuffix(std::string suffix) { localisedSuffix_ = std::move(suffix); }
    std::shared_ptr<const ArmatureData> armature(const std::string& path, const std::string& usedBy = {});
    /// The armature "<path>.json" if it has been read already, else nullptr (nothing is read).
    std::shared_ptr<const ArmatureData> parsedArmature(const std::string& path) const;
    /// True while the template being built is inside a node that starts hidden (its own "active" is
    /// false, or an ancestor's): what is loaded then may wait to read its assets until it shows.
    bool buildingHidden() const { return hidden_ > 0; }
    /// Who asks for an asset through `f`'s field `key`, as messages name it while the template
    /// being built is known (for an asset read later, when it no longer is).
    std::string askerOf(const Fields& f, std::string_view key) const;
    /// The same for a template field: `f`'s field `key` names the asset. The field's full name is
    /// put together only for a message, so a template built again reads nothing it does not use.
    std::shared_ptr<const Picture> picture(const std::string& path, const Fields& f, std::string_view key);
    std::shared_ptr<const ArmatureData> armature(const std::string& path, const Fields& f, std::string_view key);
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
    struct Prepared;
    struct PreparedNode;
    /// Builds a node from its fields; `record`, when given, is filled with what was read so later
    /// instances can be built from it.
    Node& build(const Fields& f, Node* parent, int level, PreparedNode* record);
    /// Builds a node of a template already built once from its file: nothing is read again.
    Node& build(const PreparedNode& p, Node* parent);
    /// Runs `make` between beginBuild and endBuild, as one template's instantiation named `name`.
    template <class Make>
    Node& assemble(const std::string& name, Make make);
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
    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::string localisedSuffix_;
    bool decodeAhead_ = false;
    uint64_t decodesQueued_ = 0;
    std::vector<const std::string*> building_;  // template files being instantiated, innermost last
    int hidden_ = 0;                            // nodes being built that start hidden
    // Templates built once from their file, by resource path: their nodes' fields already read.
    std::unordered_map<std::string, std::unique_ptr<Prepared>> prepared_;
    // Named while a template from a file is built to decode ahead; nullopt when not collecting.
    std::optional<std::vector<std::shared_ptr<const Picture>>> builtPictures_;
};

}  // namespace engine
