/*
 * Loads game assets by resource path, caches them, and turns JSON templates into scene nodes. A
 * lookup tries its cache first, then checks that the file exists under the root, reads it and
 * stores the result only when that worked. Building a template goes from instantiate() through
 * assemble(), which brackets the work with the scene's beginBuild and endBuild, to build(), which
 * recurses over the nodes and lets components load and name further assets. Three members carry
 * the state of a build in progress: building_ for error messages, hidden_ for nodes that start
 * inactive, and builtPictures_ for pictures to decode ahead. The first successful build of a
 * template file leaves a record in prepared_, and later instances are made from that.
 */
#include "engine/resources/resources.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/asset_error.h"
#include "engine/render/armature.h"
#include "engine/resources/capped_file.h"
#include "engine/resources/fields.h"
#include "engine/scene/scene.h"

namespace engine {

// The pointer leads into a std::map, so it stays valid while further types are added; prepared
// templates rely on this and keep it. Adding the same type again replaces the factory in place.
const ComponentRegistry::Factory* ComponentRegistry::find(const std::string& type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : &it->second;
}

namespace {
// Why a resource path could name a file outside the assets folder, or nullptr when it cannot.
const char* leavesAssets(const std::string& path) {
    const std::filesystem::path p(path);
    // Joining an absolute path to root_ with operator/ would drop root_ altogether, so it is
    // refused here. On Windows this also catches a bare drive such as "C:a".
    if (p.has_root_path()) return "an absolute path";
    // Whole path parts are compared, so "a..b/c" passes while "a/../b" is refused, even though it
    // would resolve inside the folder.
    if (std::find(p.begin(), p.end(), std::filesystem::path("..")) != p.end()) return "has a '..' part";
    return nullptr;
}
}  // namespace

void Resources::checkPath(const std::string& path) { refuseOutside(path, {}); }

void Resources::refuseOutside(const std::string& path, const std::string& who) {
    if (const char* why = leavesAssets(path))
        throw AssetError(path + ": " + why + "; a resource path names a file under the assets folder" +
                         (who.empty() ? std::string() : " (named by " + who + ")"));
}

std::filesystem::path Resources::file(const std::string& path, const std::string& ext) const {
    refuseOutside(path, asker({}));
    // The extension is joined as text, so a dot already in the path is kept: "a.b" with ".png"
    // gives "a.b.png".
    return root_ / (path + ext);
}

bool Resources::exists(const std::string& path, const std::string& ext) const {
    // No asset lies outside the assets folder; file() says why when such a path is used.
    std::error_code ec;
    // With an error code passed in, a failing file query counts as "not there" instead of
    // throwing.
    return !leavesAssets(path) && std::filesystem::is_regular_file(root_ / (path + ext), ec);
}

// Only the innermost template is named. While "ui/a.json" is being built, an empty usedBy gives
// "template ui/a.json" and "icon" gives "icon in template ui/a.json"; a usedBy that already
// contains the file's name comes back unchanged, so the name isn't given twice.
std::string Resources::asker(const std::string& usedBy) const {
    if (building_.empty()) return usedBy;
    const std::string& tmpl = *building_.back();
    if (usedBy.empty()) return "template " + tmpl;
    if (usedBy.find(tmpl) != std::string::npos) return usedBy;
    return usedBy + " in template " + tmpl;
}

// The return type follows load() exactly, so a loader that returns a reference hands that
// reference through without a copy.
template <class Load>
auto Resources::withAsker(const std::string& usedBy, Load load) -> decltype(load()) {
    try {
        return load();
    } catch (const AssetError& e) {
        const std::string who = asker(usedBy);
        // A message that already holds the asker is rethrown as it is, which keeps nested calls
        // from adding the same name again.
        if (who.empty() || std::string_view(e.what()).find(who) != std::string_view::npos) throw;
        throw AssetError(std::string(e.what()) + " (named by " + who + ")");
    }
}

void Resources::missing(const std::string& path, const std::string& ext, const std::string& usedBy) const {
    const std::string who = asker(usedBy);
    // exists() is also false for a path outside the assets folder, so that case is sorted out
    // first. Doing it here rather than leaving it to file() keeps usedBy in the message.
    refuseOutside(path, who);
    throw AssetError(file(path, ext).string() + ": missing" +
                     (who.empty() ? std::string() : " (named by " + who + ")"));
}

namespace {
// How deeply objects and arrays nest in JSON text, counted outside strings; the byte offset where
// `limit` is first passed, or npos.
size_t pastDepth(const std::string& text, int limit) {
    // With limit 2, the text {"a":[[1]]} reaches depth 3 at the second '[' and gives 6. Brackets
    // within strings don't count, and an escaped quote doesn't end a string. Unbalanced text is
    // left for the parser to reject.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string::npos;
}

// Pops the template being built when its instantiation ends, however it ends.
class Building {
public:
    // Only the address of the name is kept, so the string must outlive this object.
    Building(std::vector<const std::string*>& stack, const std::string& name) : stack_(stack) {
        stack_.push_back(&name);
    }
    ~Building() { stack_.pop_back(); }
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

private:
    std::vector<const std::string*>& stack_;
};

// Counts a node that starts hidden while what it holds is built.
class Hidden {
public:
    // Counting instead of setting a flag lets hidden nodes nest: two of them, one inside the
    // other, make the depth 2, and leaving the inner one brings it back to 1, still hidden. A
    // visible node adds 0.
    Hidden(int& depth, bool hidden) : depth_(depth), hidden_(hidden) { depth_ += int(hidden_); }
    ~Hidden() { depth_ -= int(hidden_); }
    Hidden(const Hidden&) = delete;
    Hidden& operator=(const Hidden&) = delete;

private:
    int& depth_;
    bool hidden_;
};

std::string readJson(const std::filesystem::path& p) {
    return readCappedFile(p, Resources::kMaxJsonBytes, "a JSON asset");
}
std::string readText(const std::filesystem::path& p) {
    return readCappedFile(p, Resources::kMaxTextBytes, "a text asset");
}
}  // namespace

nlohmann::json Resources::parseJson(const std::string& bytes, const std::string& file) {
    // The parser itself copes with any depth, but whatever walks the result recurses: refuse
    // what no asset needs before anything walks it.
    if (const size_t at = pastDepth(bytes, kMaxJsonDepth); at != std::string::npos)
        throw AssetError(file + ": objects and arrays nested deeper than " + std::to_string(kMaxJsonDepth) +
                         " levels (at byte " + std::to_string(at) + ")");
    try {
        return nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double is an out_of_range error, not a parse_error.
        throw AssetError(file + ": malformed JSON: " + e.what());
    }
}

const nlohmann::json& Resources::json(const std::string& path) {
    if (auto it = json_.find(path); it != json_.end()) return it->second;
    if (!exists(path, ".json")) missing(path, ".json", {});
    const auto f = file(path, ".json");
    // Parsing into a local first means a broken file leaves no entry in the cache, and the next
    // request reads it again.
    nlohmann::json parsed = parseJson(readJson(f), f.string());
    // References into an unordered_map survive rehashing, so the one returned here stays good as
    // more assets are loaded. Prepared templates point into this document.
    return json_[path] = std::move(parsed);
}

const std::string& Resources::text(const std::string& path) {
    if (auto it = text_.find(path); it != text_.end()) return it->second;
    // The right side of the assignment is evaluated first (since C++17), so a read that throws
    // doesn't leave an empty text cached. When both "a.txt" and "a" exist, "a.txt" wins.
    if (exists(path, ".txt")) return text_[path] = readText(file(path, ".txt"));
    if (exists(path, "")) return text_[path] = readText(file(path, ""));
    missing(path, ".txt", {});
}

std::shared_ptr<const Picture> Resources::tryPicture(const std::string& path) {
    // Only a missing file gives nullptr; one that exists with a bad header still throws from
    // picture().
    if (!pictures_.count(path) && !exists(path, ".png")) return nullptr;
    return picture(path);
}

void Resources::prefetchNamedPictures() {
    if (!decodeAhead_) return;
    ++decodesQueued_;
    // Pictures that hold pixels, are under way or were released are passed over by decodeAhead()
    // itself. A false result means no thread can be had, so asking the rest would be pointless.
    for (const auto& [path, pic] : pictures_)
        if (!pic->decodeAhead()) return;
}

bool Resources::forDecodedPictures(const std::function<bool(const std::shared_ptr<const Picture>&)>& take) const {
    if (!decodeAhead_) return false;
    bool underWay = false;
    for (const auto& [path, pic] : pictures_) {
        // The first picture taken ends the call, so a caller gets through one per call and true
        // tells it to come back. Finished pictures that `take` turns down don't by themselves make
        // the result true.
        if (pic->decodedAhead() && take(pic)) return true;
        underWay = underWay || pic->decodingAhead();
    }
    return underWay;
}

std::shared_ptr<const Picture> Resources::picture(const std::string& path, const std::string& usedBy) {
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        if (!exists(path, ".png")) missing(path, ".png", usedBy);
        auto p = withAsker(
            usedBy, [&] { return std::make_shared<const Picture>(path, file(path, ".png"), asker(usedBy)); });
        it = pictures_.emplace(path, std::move(p)).first;
    }
    // Cached pictures are collected as well, since one named earlier may not have been decoded
    // yet.
    if (builtPictures_) builtPictures_->push_back(it->second);
    return it->second;
}

std::shared_ptr<const Picture> Resources::picture(const std::string& path, const Fields& f, std::string_view key) {
    if (auto it = pictures_.find(path); it != pictures_.end()) {
        // This shortcut skips the other overload, so it has to do the collecting itself; on a miss
        // the other overload does it.
        if (builtPictures_) builtPictures_->push_back(it->second);
        return it->second;
    }
    return picture(path, f.fieldName(key));
}

std::shared_ptr<const ArmatureData> Resources::armature(const std::string& path, const Fields& f,
                                                        std::string_view key) {
    if (auto it = armatures_.find(path); it != armatures_.end()) return it->second;
    return armature(path, f.fieldName(key));
}

std::shared_ptr<const ArmatureData> Resources::parsedArmature(const std::string& path) const {
    const auto it = armatures_.find(path);
    return it == armatures_.end() ? nullptr : it->second;
}

std::string Resources::askerOf(const Fields& f, std::string_view key) const {
    return asker(f.fieldName(key));
}

std::shared_ptr<const ArmatureData> Resources::armature(const std::string& path, const std::string& usedBy) {
    if (auto it = armatures_.find(path); it != armatures_.end()) return it->second;
    if (!exists(path, ".json")) missing(path, ".json", usedBy);
    // The source document stays cached by json() too. If parseArmature throws, no armature is
    // stored, and another request parses the same document again from memory.
    auto data = withAsker(usedBy, [&] { return parseArmature(json(path), file(path, ".json").string()); });
    return armatures_[path] = data;
}

std::shared_ptr<const AudioClip> Resources::clip(const std::string& path, const std::string& usedBy) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    if (!exists(path, ".wav")) missing(path, ".wav", usedBy);
    auto data = withAsker(usedBy, [&] {
        // The size is checked before loadWav, so an oversized file is refused without being
        // loaded.
        checkFileSize(file(path, ".wav"), kMaxSoundBytes, "a sound");
        return loadWav(file(path, ".wav"), path);
    });
    return clips_[path] = data;
}

// What a template's node reads from its file, kept so later instances are built without reading the
// file's fields again. Each component keeps its fields (they point into the parsed file, which is
// kept), so its load() reads them as it did the first time.
struct Resources::PreparedNode {
    struct Part {
        const ComponentRegistry::Factory* factory;
        Fields fields;
    };
    std::string name;
    // An absent value means the template had no such field, and later instances then skip the
    // setter as the first one did.
    std::optional<RectLayout> rect;
    std::optional<Vec2> position;
    float scale = 1;
    bool active = true;
    std::vector<Part> components;
    std::vector<PreparedNode> children;
};

struct Resources::Prepared {
    std::string file;  // the template's file, as messages name it
    // Points into json_, whose entries keep their addresses.
    const nlohmann::json* tree = nullptr;
    PreparedNode root;
};

Resources::Resources(std::filesystem::path root, Scene& scene, ComponentRegistry& registry)
    : root_(std::move(root)), scene_(scene), registry_(registry) {}

// Defined here because prepared_ owns Prepared objects through unique_ptr, and destroying them
// needs the complete type that the header only declares.
Resources::~Resources() = default;

Node& Resources::instantiate(const std::string& path, Node* parent) {
    // A template is read from its file on its first instantiation, and kept only once that has
    // succeeded: a broken one is read, and reported, the same way each time it is asked for.
    const Prepared* ready = nullptr;
    std::unique_ptr<Prepared> fresh;
    if (auto it = prepared_.find(path); it != prepared_.end()) {
        // The record lives on the heap, so this pointer holds even when a nested instantiation
        // adds to prepared_ and the map rehashes.
        ready = it->second.get();
    } else {
        // At the top level nobody else can be named, so the message says "named by a template";
        // inside another template, asker() supplies that one's file.
        if (!exists(path, ".json")) missing(path, ".json", building_.empty() ? "a template" : "");
        // The lambda spells out its reference return type; without it the document would be copied
        // and `tree` would point at a temporary.
        const nlohmann::json& tree = withAsker({}, [&]() -> const nlohmann::json& { return json(path); });
        fresh = std::make_unique<Prepared>();
        fresh->file = file(path, ".json").string();
        fresh->tree = &tree;
    }
    const std::string& name = ready ? ready->file : fresh->file;
    auto make = [&]() -> Node* {
        if (ready) return &build(ready->root, parent);
        return &build(Fields(*fresh->tree, name), parent, 1, &fresh->root);
    };
    Node* root = nullptr;
    // Only the outermost instantiation collects. Nested ones build straight away, and their
    // pictures land in the outer list.
    if (!building_.empty() || !decodeAhead_) {
        root = &assemble(name, make);
    } else {
        // A screen is built as it is about to show: what it named starts decoding at once.
        struct Collect {
            std::optional<std::vector<std::shared_ptr<const Picture>>>& into;
            // Collecting stops even when the build throws; otherwise pictures named later would
            // keep piling up in the list.
            ~Collect() { into.reset(); }
        } collect{builtPictures_};
        builtPictures_.emplace();
        root = &assemble(name, make);
        ++decodesQueued_;
        for (const auto& pic : *builtPictures_)
            if (!pic->decodeAhead()) break;  // no threads to be had
    }
    // If a nested instantiation of the same path has already stored its record, emplace keeps that
    // one.
    if (fresh) prepared_.emplace(path, std::move(fresh));
    return *root;
}

Node& Resources::instantiate(const nlohmann::json& tree, const std::string& name, Node* parent) {
    // No record is made, because kept fields would point into a tree that belongs to the caller.
    return assemble(name, [&] { return &build(Fields(tree, name), parent, 1, nullptr); });
}

template <class Make>
Node& Resources::assemble(const std::string& name, Make make) {
    // Stays on the stack through endBuild(), so assets asked for in awake() are also reported
    // under this template.
    Building building(building_, name);
    scene_.beginBuild();
    Node* root = nullptr;
    try {
        root = make();
    } catch (...) {
        // Leave nothing half-built behind; awake() never ran for it.
        scene_.endBuild();
        // build() has already destroyed its nodes by the time the exception arrives here, so only
        // the build bracket needs closing.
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

Node& Resources::build(const Fields& f, Node* parent, int level, PreparedNode* record) {
    // The root is level 1, so level 48 is still built and level 49 is refused before its node is
    // created.
    if (level > kMaxTemplateDepth)
        throw AssetError(f.file() + ": field '" + f.path() + "': nodes nested deeper than " +
                         std::to_string(kMaxTemplateDepth) + " levels");
    std::string nodeName = f.string("name");
    // Recorded before the name is moved into the scene.
    if (record) record->name = nodeName;
    Node& n = scene_.create(std::move(nodeName), parent);
    try {
        if (f.has("rect")) {
            Fields r = f.object("rect");
            RectLayout rl;
            // Each read passes the layout's current value as the fallback, so a field left out
            // keeps RectLayout's default.
            rl.anchorMin = r.vec2("anchorMin", rl.anchorMin);
            rl.anchorMax = r.vec2("anchorMax", rl.anchorMax);
            rl.pivot = r.vec2("pivot", rl.pivot);
            rl.sizeDelta = r.vec2("size", rl.sizeDelta);
            rl.anchoredPosition = r.vec2("pos", rl.anchoredPosition);
            n.setRect(rl);
            if (record) record->rect = rl;
        }
        if (f.has("position")) {
            const Vec2 p = f.vec2("position");
            n.setLocalPosition(p);
            if (record) record->position = p;
        }
        const float scale = f.number("scale", 1);
        n.setLocalScale(scale);
        if (record) record->scale = scale;
        // Whether the node starts hidden, looked at without checking the field (that comes below,
        // in its usual order): what it holds is built hidden.
        const auto activeField = f.json().find("active");
        const bool startsHidden =
            activeField != f.json().end() && activeField->is_boolean() && !activeField->get<bool>();
        // Lives until the end of the try block, so it covers the components and the whole subtree
        // of children.
        const Hidden hidden(hidden_, startsHidden);
        for (auto& c : f.objects("components")) {
            const auto type = c.string("type");
            const auto* factory = registry_.find(type);
            if (!factory) c.fail("type", "unknown component type '" + type + "'");
            // The component joins the node before it loads; if load() throws, the handler below
            // destroys the node.
            Component& comp = (*factory)(n);
            comp.load(c);
            if (record) record->components.push_back({factory, c});
        }
        for (const Fields& kid : f.objects("children"))
            build(kid, &n, level + 1, record ? &record->children.emplace_back() : nullptr);
        const bool active = f.boolean("active", true);
        n.setActive(active);
        if (record) record->active = active;
    } catch (...) {
        // Each level destroys its own node as the exception passes, innermost first, up to the
        // root of the template.
        n.destroy();
        throw;
    }
    return n;
}

// Repeats the steps of the first build in the same order, with the hidden count kept alike, so
// components load under the same conditions. Depth and component types were checked when the
// record was made and aren't checked again.
Node& Resources::build(const PreparedNode& p, Node* parent) {
    Node& n = scene_.create(p.name, parent);
    try {
        if (p.rect) n.setRect(*p.rect);
        if (p.position) n.setLocalPosition(*p.position);
        n.setLocalScale(p.scale);
        const Hidden hidden(hidden_, !p.active);
        for (const auto& c : p.components) (*c.factory)(n).load(c.fields);
        for (const auto& kid : p.children) build(kid, &n);
        n.setActive(p.active);
    } catch (...) {
        n.destroy();
        throw;
    }
    return n;
}

}  // namespace engine
