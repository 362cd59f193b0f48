/*
 * Builds a detached node tree from the JSON of a scene file. Read checks the top-level keys and
 * the format, then ReadNode descends through the children, and ReadComponent matches each
 * component's keys to the properties its registered type declares. Convert checks each value
 * against the property's type; sprite references go back through Resources, so reading a scene can
 * load and cache images. Faults at any depth are thrown as SceneError and end in Read, which
 * returns a message instead of a tree.
 */
#include "engine/resources/SceneFileReader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"

namespace engine {
namespace {
using json = nlohmann::ordered_json;

// Thrown inside the reader only and turned into Result::error at its boundary; it carries
// the node path so that every message says where in the tree the fault is.
struct SceneError {
  std::string nodePath;
  std::string message;
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Integer and number are named apart because 1.0 parses as a float and is refused for an Int
// property, with "got number" in the message.
const char* JsonKind(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer";
    case json::value_t::number_float: return "number";
    case json::value_t::string: return "string";
    case json::value_t::array: return "array";
    case json::value_t::object: return "object";
    default: return "value";
  }
}

// Elements the array leaves out are not written, so the caller presets out with defaults: scale
// [2, 3] over {1, 1, 1} gives (2, 3, 1). After a false return out may be partly filled, and the
// callers here throw.
bool ReadFloats(const json& v, size_t minSize, size_t maxSize, float* out) {
  if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    const double d = v[i].get<double>();
    // Checked as a double first, since 1e39 is finite there but beyond float's range, where the
    // cast is undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

class Reader {
 public:
  // Builds one node and, by recursion, its subtree. rootName is non-null only for the root, whose
  // name comes from the caller; children must carry their own. A nameless third child of "Title"
  // is reported as "Title/#2".
  std::unique_ptr<Node> ReadNode(const json& j, const std::string& parentPath, size_t index,
                                 const std::string* rootName) {
    // Until the name is known the node is called by its index among its siblings.
    std::string path = parentPath.empty() ? std::string() : parentPath + "/";
    if (!j.is_object()) throw SceneError{path + "#" + std::to_string(index), "a node is a JSON object"};
    auto nameIt = j.find("name");
    if (rootName) {
      path = *rootName;
    } else if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
      throw SceneError{path + "#" + std::to_string(index), "missing name (a non-empty string)"};
    } else {
      path += nameIt->get<std::string>();
    }
    auto node = Node::CreateDetached(rootName ? *rootName : nameIt->get<std::string>());
    // These defaults stand when the keys are absent, and both vectors are applied after the loop.
    // The other keys take effect in the file's order, which ordered_json preserves.
    Vec3 position{}, scale{1, 1, 1};
    for (auto& [key, value] : j.items()) {
      if (key == "name") {
        // Only the root can fail here: a child's name was checked above, while the root's is
        // checked but not used.
        if (!value.is_string()) throw SceneError{path, "name must be a string"};
      } else if (key == "active") {
        if (!value.is_boolean())
          throw SceneError{path, "active must be a bool, not " + std::string(JsonKind(value))};
        node->SetActive(value.get<bool>());
      } else if (key == "layer") {
        if (!value.is_number_integer()) throw SceneError{path, "layer must be an integer"};
        node->SetLayer(Int(value, path, "layer"));
      } else if (key == "position") {
        float p[3] = {0, 0, 0};
        if (!ReadFloats(value, 2, 3, p)) throw SceneError{path, "position must be [x, y] or [x, y, z]"};
        position = {p[0], p[1], p[2]};
      } else if (key == "scale") {
        float s[3] = {1, 1, 1};
        if (!ReadFloats(value, 2, 3, s)) throw SceneError{path, "scale must be [x, y] or [x, y, z]"};
        scale = {s[0], s[1], s[2]};
      } else if (key == "rotation") {
        float r[3] = {0, 0, 0};
        if (!ReadFloats(value, 3, 3, r)) throw SceneError{path, "rotation must be [x, y, z] in degrees"};
        node->transform().SetLocalRotation(Quat::FromEuler(r[0], r[1], r[2]));
      } else if (key == "components") {
        if (!value.is_array()) throw SceneError{path, "components must be an array"};
        for (auto& c : value) ReadComponent(c, *node, path);
      } else if (key == "children") {
        if (!value.is_array()) throw SceneError{path, "children must be an array"};
        // A child that throws ends the whole read; the nodes built so far are freed as each
        // level's unique_ptr unwinds.
        for (size_t i = 0; i < value.size(); ++i) node->AdoptChild(ReadNode(value[i], path, i, nullptr));
      } else {
        throw SceneError{path, "unknown node key " + Quote(key)};
      }
    }
    node->transform().SetLocalPosition(position);
    node->transform().SetLocalScale(scale);
    return node;
  }

 private:
  // A non-negative integer is parsed as unsigned and a negative one as signed, so each has its own
  // bound: 3000000000 fails the first test and -3000000000 the second. Without the first test,
  // 18446744073709551615 read as int64_t would come out as -1.
  static int Int(const json& v, const std::string& path, const std::string& what) {
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
      throw SceneError{path, what + " is out of range"};
    if (v.is_number_integer() && !v.is_number_unsigned()) {
      const auto i = v.get<int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        throw SceneError{path, what + " is out of range"};
    }
    return static_cast<int>(v.get<int64_t>());
  }

  void ReadComponent(const json& c, Node& node, const std::string& path) {
    if (!c.is_object()) throw SceneError{path, "a component is a JSON object"};
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string())
      throw SceneError{path, "a component needs \"type\" (a string)"};
    const std::string typeName = typeIt->get<std::string>();
    auto type = ComponentRegistry::Find(typeName);
    if (!type) throw SceneError{path, "unknown component type " + Quote(typeName)};
    // Every value is converted before the component is made, so a fault leaves nothing half set.
    std::vector<std::pair<const PropertySpec*, PropertyValue>> values;
    for (auto& [key, value] : c.items()) {
      if (key == "type") continue;
      const PropertySpec* property = type->FindProperty(key);
      const std::string where = "component " + typeName + ", property " + key;
      if (!property) throw SceneError{path, "component " + typeName + " has no property " + Quote(key)};
      values.emplace_back(property, Convert(*property, value, path, where));
    }
    // The setters run once the component is attached, in the order of the keys in the file.
    Component* component = node.AttachComponent(type->factory());
    for (auto& [property, value] : values) property->set(*component, value);
  }

  PropertyValue Convert(const PropertySpec& property, const json& v, const std::string& path,
                        const std::string& where) {
    auto wrong = [&]() {
      return SceneError{path, where + ": expected " + ToString(property.type) + ", got " + JsonKind(v)};
    };
    // The 1 is the alpha of a colour given as three numbers, so [1, 0, 0] becomes an opaque red.
    // The vector cases demand every element they use.
    float f[4] = {0, 0, 0, 1};
    switch (property.type) {
      case PropertyType::Bool:
        if (!v.is_boolean()) throw wrong();
        return v.get<bool>();
      case PropertyType::Int:
        if (!v.is_number_integer()) throw wrong();
        return Int(v, path, where);
      case PropertyType::Float:
        if (!v.is_number()) throw wrong();
        return v.get<float>();
      case PropertyType::String:
        if (!v.is_string()) throw wrong();
        return v.get<std::string>();
      case PropertyType::Vec2:
        if (!ReadFloats(v, 2, 2, f)) throw wrong();
        return Vec2{f[0], f[1]};
      case PropertyType::Vec3:
        if (!ReadFloats(v, 3, 3, f)) throw wrong();
        return Vec3{f[0], f[1], f[2]};
      case PropertyType::Color:
        if (!ReadFloats(v, 3, 4, f)) throw wrong();
        return Color{f[0], f[1], f[2], f[3]};
      case PropertyType::Sprite: {
        // null is a valid value meaning no sprite, whereas a string that names no sprite fails the
        // whole scene.
        if (v.is_null()) return std::shared_ptr<const Asset>();
        if (!v.is_string()) throw wrong();
        const std::string ref = v.get<std::string>();
        auto sprite = LoadSpriteRef(ref);
        if (!sprite) throw SceneError{path, where + ": no sprite at " + Quote(ref)};
        return std::shared_ptr<const Asset>(std::move(sprite));
      }
    }
    throw wrong();
  }

  // "Folder/Image" is the image's first (usually only) sprite; "Folder/Sheet:Name" one named
  // sprite of a sheet.
  static std::shared_ptr<Sprite> LoadSpriteRef(const std::string& ref) {
    // Split at the first colon: "L4/Cards:As" loads the sheet "L4/Cards" and looks for "As". A
    // resource path cannot contain a colon itself, because Resources::Resolve refuses it. Of two
    // sprites with the same name, the first in the sheet is returned.
    const auto colon = ref.find(':');
    if (colon == std::string::npos) return Resources::LoadSprite(ref);
    const std::string spriteName = ref.substr(colon + 1);
    for (auto& s : Resources::LoadAllSprites(std::string_view(ref).substr(0, colon)))
      if (s->name() == spriteName) return s;
    return nullptr;
  }
};
}  // namespace

SceneFileReader::Result SceneFileReader::Read(std::span<const uint8_t> bytes, const std::string& rootName,
                                              const std::string& fileName) {
  Result result;
  json doc;
  try {
    // Parsed in its own try so that a syntax fault is reported as malformed JSON, apart from
    // faults in the content.
    doc = json::parse(bytes.begin(), bytes.end());
  } catch (const json::exception& e) {
    result.error = fileName + ": malformed JSON: " + e.what();
    return result;
  }
  try {
    if (!doc.is_object()) throw SceneError{"", "a scene file is a JSON object"};
    for (auto& [key, value] : doc.items())
      if (key != "format" && key != "root") throw SceneError{"", "unknown key " + Quote(key)};
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kFormatVersion)
      throw SceneError{"",
                       "unsupported format (this build reads format " + std::to_string(kFormatVersion) + ")"};
    auto root = doc.find("root");
    if (root == doc.end()) throw SceneError{"", "missing root"};
    Reader reader;
    // The tree reaches result only when ReadNode returns, so a throw leaves root null. With an
    // empty parent path, the node paths in messages begin with the root's name.
    result.root = reader.ReadNode(*root, "", 0, &rootName);
  } catch (const SceneError& e) {
    result.root.reset();
    result.error = fileName + ": " + (e.nodePath.empty() ? std::string() : e.nodePath + ": ") + e.message;
  } catch (const json::exception& e) {
    result.root.reset();
    result.error = fileName + ": " + e.what();
  }
  return result;
}

}  // namespace engine
