/*
 * Builds a tree of game objects from JSON text. loadFile parses the text within the limits, checks
 * the top-level keys and opens a scene batch, inside which a TreeBuilder walks the entries depth
 * first: each object is made, indexed and given its values and components before its children.
 * Paths and ids collect in a FileIndex that the FieldReader shares, and resolve() comes after the
 * whole tree stands, when the index is complete. Faults travel as exceptions: a FieldFault gains
 * its place and becomes a LoadFault, which loadFile turns into a failed result. A builder
 * destroyed before keep() destroys the objects it made.
 */
#include "platform/io/scene_file.h"

#include <algorithm>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/io/file_load.h"

namespace sk {

// ---- places and the index ----

std::string objectPathOf(const GameObject& o) {
  std::string p = o.name;
  // Walks up to the root and puts each ancestor's name in front, so a wheel under an axle under a
  // car gives "car/axle/wheel". FileIndex::byPath reads paths in this same form.
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    p = t->gameObject().name + "/" + p;
  return p;
}

namespace {

// The path from root to at as ".key" and "[i]" steps; false if at is not inside root.
bool pathTo(const Json& root, const Json* at, std::string& path) {
  // Compares addresses, not values, so equal values in one list are told apart. at must therefore
  // point into root itself, not into a copy of it.
  if (&root == at) return true;
  // The length to cut back to after a branch that does not hold at. For the 2 in {"a": [1, 2]} the
  // path grows to ".a[0]", is cut to ".a", and ends as ".a[1]".
  size_t n = path.size();
  if (root.is_object()) {
    for (auto& [k, v] : root.items()) {
      path += "." + k;
      if (pathTo(v, at, path)) return true;
      path.resize(n);
    }
  } else if (root.is_array()) {
    for (size_t i = 0; i < root.size(); ++i) {
      path += "[" + std::to_string(i) + "]";
      if (pathTo(root[i], at, path)) return true;
      path.resize(n);
    }
  }
  return false;
}

}  // namespace

// Joins the parts that are known with commas, such as "object 'car/door', component 'BoxCollider',
// field 'size'". Any part may be missing.
std::string describeSite(const Site& site, const Json* at) {
  std::string s;
  if (site.object) s = "object '" + objectPathOf(*site.object) + "'";
  if (site.component)
    s += (s.empty() ? "" : ", ") + std::string("component '") + site.component->name + "'";
  if (!site.field.empty()) {
    std::string field(site.field);
    std::string sub;
    // When at is not found under fieldRoot, pathTo leaves sub empty and the field is named without
    // steps.
    if (site.fieldRoot && at && pathTo(*site.fieldRoot, at, sub)) field += sub;
    s += (s.empty() ? "" : ", ") + std::string("field '") + field + "'";
  }
  return s;
}

// Siblings that share a name leave a null entry, which byPath reports as ambiguous, while a
// missing entry means no such object. A third sibling finds the null and keeps it. The key holds a
// copy of the name, so the object must have its final name by now.
void FileIndex::addObject(GameObject& o, const GameObject* parent) {
  auto [it, added] = children_.emplace(std::make_pair(parent, o.name), &o);
  if (!added) it->second = nullptr;
}

// On a duplicate the first owner keeps the id and the result is false. Objects and components draw
// on the same set of ids.
bool FileIndex::addId(const std::string& id, Object& o) {
  return ids_.emplace(id, &o).second;
}

Object* FileIndex::byId(const std::string& id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

// Follows the path one name at a time from the null parent, which stands for the top of the file:
// "car/door" looks up "car" under null, then "door" under that car. err is written only when the
// result is nullptr.
GameObject* FileIndex::byPath(std::string_view path, std::string& err) const {
  const GameObject* at = nullptr;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string name(
        path.substr(start, slash == std::string_view::npos ? std::string::npos : slash - start));
    auto it = children_.find(std::make_pair(at, name));
    std::string where = at ? "under '" + objectPathOf(*at) + "'" : "at the top of the file";
    if (it == children_.end()) {
      err = "no object '" + std::string(path) + "' in this file (nothing named '" + name + "' " +
            where + ")";
      return nullptr;
    }
    // Applies to a name in the middle of the path as well as to the last one, since the walk
    // cannot choose which branch to follow.
    if (!it->second) {
      err = "the path '" + std::string(path) + "' is ambiguous: more than one object is named '" +
            name + "' " + where + "; give the object an id";
      return nullptr;
    }
    at = it->second;
    if (slash == std::string_view::npos) return it->second;
    start = slash + 1;
  }
}

// ---- the object tree ----

namespace {

// Carries the finished message, file name included, so loadFile passes it on unchanged. It does
// not derive from std::exception and needs its own catch.
struct LoadFault {
  std::string message;
};

class TreeBuilder {
 public:
  TreeBuilder(Scene& scene, const std::string& file, const FileLimits& limits)
      : scene_(scene), file_(file), limits_(limits), reader_(scene.engine(), index_, limits) {}

  // Runs during unwinding too, so an exception of any type thrown while building undoes the work.
  ~TreeBuilder() {
    if (!done_) removeMade();
  }

  // Makes one object with all below it. The checks up to the name come before anything is created;
  // later ones may throw with the object already in the scene, which the destructor then cleans
  // up. index serves only to label an entry without a usable name.
  GameObject& object(const Json& j, GameObject* parent, size_t index) {
    // Built before j is known to be an object, hence the is_object() test first; a const Json must
    // not be indexed with an absent key either. The third child of 'car' without a name is
    // labelled "car/#2".
    std::string label = (parent ? objectPathOf(*parent) + "/" : std::string()) +
                        (j.is_object() && j.contains("name") && j["name"].is_string()
                             ? j["name"].get<std::string>()
                             : "#" + std::to_string(index));
    auto fail = [&](const std::string& msg) -> LoadFault {
      return {file_ + ": object '" + label + "': " + msg};
    };
    if (!j.is_object()) throw fail("expected an object entry, got " + describeJson(j));
    static const std::string kKeys[] = {"name",     "id",       "tag",   "active",     "template",
                                        "position", "rotation", "scale", "components", "children"};
    for (auto& item : j.items())
      if (std::find(std::begin(kKeys), std::end(kKeys), item.key()) == std::end(kKeys))
        throw fail("unknown key '" + item.key() +
                   "' (an object has name, id, tag, active, template, "
                   "position, rotation, scale, components, children)");

    std::string name;
    if (j.contains("name")) {
      if (!j["name"].is_string())
        throw fail("the name must be a string, got " + describeJson(j["name"]));
      name = j["name"].get<std::string>();
      // A '/' would be split by byPath, so an object with such a name could not be reached by its
      // path.
      if (name.empty() || name.size() > limits_.maxNameBytes || name.find('/') != std::string::npos)
        throw fail("the name must be 1 to " + std::to_string(limits_.maxNameBytes) +
                   " bytes without '/'");
    }

    GameObject* obj;
    Transform* parentT = parent ? &parent->transform() : nullptr;
    if (j.contains("template")) {
      obj = &instance(j["template"], parentT, fail);
      // Without a name in the entry the copy keeps the one it came with. Renaming has to come
      // before addObject, which files the object under its current name.
      if (!name.empty()) obj->name = name;
    } else {
      if (name.empty()) throw fail("an object needs a name (or a template)");
      // Counted before creation, so the object that would pass the limit is never made.
      count(1, fail);
      obj = &scene_.createObject(name, parentT);
    }
    // Only top objects are recorded, and at once, so that a fault in any later step finds them in
    // the list. Children hang below them and are not listed.
    if (!parent) made_.emplace_back(obj);
    // Copied template children and those listed under "children" enter the same index, so two of
    // one name under this object make that path ambiguous.
    index_.addObject(*obj, parent);
    if (j.contains("template"))  // its copied children can be referred to by path too
      for (Transform* c : obj->transform().children()) indexTree(c->gameObject());

    if (j.contains("id")) {
      const Json& id = j["id"];
      if (!id.is_string() || !isPlainIdentifier(id.get<std::string>()))
        throw fail("the id must be a plain identifier, got " + describeJson(id));
      if (!index_.addId(id.get<std::string>(), *obj))
        throw fail("the id '" + id.get<std::string>() + "' is already taken in this file");
    }
    if (j.contains("tag")) {
      const Json& tag = j["tag"];
      if (!tag.is_string() || tag.get<std::string>().empty() ||
          tag.get<std::string>().size() > limits_.maxNameBytes)
        throw fail("the tag must be a non-empty string, got " + describeJson(tag));
      obj->tag = tag.get<std::string>();
    }
    // An absent key leaves the value as it is, so a template copy keeps its own position,
    // rotation, scale and active state unless the entry gives one.
    transformValue(*obj, j, "active", [&](const Json& v) { obj->setActive(readBool(v)); });
    transformValue(*obj, j, "position",
                   [&](const Json& v) { obj->transform().setLocalPosition(readVec3(v)); });
    transformValue(*obj, j, "rotation",
                   [&](const Json& v) { obj->transform().setLocalRotation(readQuat(v)); });
    transformValue(*obj, j, "scale",
                   [&](const Json& v) { obj->transform().setLocalScale(readVec3(v)); });

    if (j.contains("components")) {
      const Json& list = j["components"];
      if (!list.is_array()) throw fail("components must be a list, got " + describeJson(list));
      // Each entry goes through addComponent, on a template copy as well; no entry edits a
      // component that the copy brought along.
      for (auto& c : list) component(*obj, c);
    }
    if (j.contains("children")) {
      const Json& list = j["children"];
      if (!list.is_array()) throw fail("children must be a list, got " + describeJson(list));
      // Recursion follows the nesting of the JSON, which was parsed under the limits beforehand.
      for (size_t i = 0; i < list.size(); ++i) object(list[i], obj, i);
    }
    return *obj;
  }

  // Call after the last object(), when every path and id of the file is in the index. The fault
  // arrives paired with its Site because the entry it belongs to is no longer being read.
  void resolve() {
    try {
      reader_.resolve();
    } catch (std::pair<Site, FieldFault>& f) {
      throw LoadFault{file_ + ": " + describeSite(f.first, f.second.at) + ": " + f.second.message};
    }
  }

  // Call last, after resolve() has succeeded; from then on the destructor leaves the objects in
  // place.
  void keep() { done_ = true; }

 private:
  template <class Fail>
  void count(size_t n, const Fail& fail) {
    // A running total for the whole file. With a limit of 50000, 49995 objects so far and a
    // template of 10 come to 50005 and are refused, while exactly 50000 passes.
    objects_ += n;
    if (objects_ > limits_.maxObjects)
      throw fail("the file makes more than " + std::to_string(limits_.maxObjects) + " objects");
  }

  // Measures the original with all its descendants and counts that before copying, so an oversized
  // template is refused without a copy being made.
  template <class Fail>
  GameObject& instance(const Json& t, Transform* parent, const Fail& fail) {
    if (!t.is_string() || !isPlainIdentifier(t.get<std::string>()))
      throw fail("'template' must be a template name, got " + describeJson(t));
    std::string err;
    GameObject* original = scene_.engine().findTemplate(t.get<std::string>(), &err);
    if (!original) throw fail("template '" + t.get<std::string>() + "': " + err);
    size_t n = 0;
    std::function<void(const GameObject&)> size = [&](const GameObject& o) {
      ++n;
      for (Transform* c : o.transform().children()) size(c->gameObject());
    };
    size(*original);
    count(n, fail);
    return scene_.instantiate(*original, parent);
  }

  // o must have a parent, as it is dereferenced unchecked; the callers pass only children.
  void indexTree(GameObject& o) {
    index_.addObject(o, &o.transform().parent()->gameObject());
    for (Transform* c : o.transform().children()) indexTree(c->gameObject());
  }

  // Runs set on the value if the key is there and adds the place to a fault from the reader. The
  // site has no component, so the message goes straight from object to field; a fault at the
  // second element of a position reads "field 'position[1]'".
  template <class F>
  void transformValue(GameObject& obj, const Json& j, const char* key, F&& set) {
    if (!j.contains(key)) return;
    try {
      set(j[key]);
    } catch (FieldFault& f) {
      Site site{&obj, nullptr, key, &j[key]};
      throw LoadFault{file_ + ": " + describeSite(site, f.at) + ": " + f.message};
    }
  }

  void component(GameObject& obj, const Json& j) {
    auto fail = [&](const std::string& where, const std::string& msg) {
      return LoadFault{file_ + ": object '" + objectPathOf(obj) + "'" + where + ": " + msg};
    };
    if (!j.is_object()) throw fail("", "expected a component entry, got " + describeJson(j));
    if (!j.contains("type") || !j["type"].is_string())
      throw fail("", "a component entry needs a \"type\" (its registered name)");
    const std::string& typeName = j["type"].get_ref<const std::string&>();
    // The type and the entry's keys are checked before addComponent, so an unknown type or key
    // adds no component.
    const ComponentType* type = componentRegistry().find(typeName);
    if (!type) throw fail("", "unknown component '" + typeName + "'");
    std::string where = ", component '" + type->name + "'";
    for (auto& [k, v] : j.items())
      if (k != "type" && k != "id" && k != "enabled" && k != "fields")
        throw fail(where, "unknown key '" + k + "' (a component has type, id, enabled, fields)");

    Component* c = obj.addComponent(typeName);
    if (j.contains("id")) {
      const Json& id = j["id"];
      if (!id.is_string() || !isPlainIdentifier(id.get<std::string>()))
        throw fail(where, "the id must be a plain identifier, got " + describeJson(id));
      if (!index_.addId(id.get<std::string>(), *c))
        throw fail(where, "the id '" + id.get<std::string>() + "' is already taken in this file");
    }
    if (j.contains("enabled")) {
      if (!j["enabled"].is_boolean())
        throw fail(where, "enabled must be true or false, got " + describeJson(j["enabled"]));
      c->setEnabled(j["enabled"].get<bool>());
    }
    if (!j.contains("fields")) return;
    const Json& fields = j["fields"];
    if (!fields.is_object())
      throw fail(where, "fields must be an object, got " + describeJson(fields));
    // Field addresses are worked out from the pointer that cast returns, which need not equal c.
    void* base = type->cast(c);
    for (auto& [name, v] : fields.items()) {
      const FieldDesc* f = type->field(name);
      if (!f) {
        std::string names;
        for (auto& fd : type->fields) names += (names.empty() ? "" : ", ") + fd.name;
        throw fail(where + ", field '" + name + "'",
                   "unknown field" + (names.empty() ? std::string(" (it has none)")
                                                    : " (fields: " + names + ")"));
      }
      // Points into the JSON document. resolve() may still report a Site, so the document has to
      // outlive it; loadFile declares doc outside the try block for the whole load.
      Site site{&obj, type, f->name, &v};
      try {
        reader_.read(*f->type, f->address(base), v, site);
      } catch (FieldFault& fault) {
        throw LoadFault{file_ + ": " + describeSite(site, fault.at) + ": " + fault.message};
      }
    }
  }

  // A refused load leaves nothing behind. In a running scene the objects are switched off
  // first, so that the batch's end brings none of them to life.
  void removeMade() {
    for (auto& r : made_)
      if (GameObject* o = r.get()) {
        if (scene_.running()) o->setActive(false);
        scene_.destroy(*o);
      }
  }

  Scene& scene_;
  const std::string& file_;
  const FileLimits& limits_;
  // Must stay declared before reader_, whose constructor is given this index: members are
  // initialised in the order of declaration.
  FileIndex index_;
  FieldReader reader_;
  std::vector<Ref<GameObject>> made_;
  size_t objects_ = 0;
  bool done_ = false;
};

// The shared frame of both loaders. topKey names the one required key, and build receives the
// builder, the value under that key and a function that forms a failed result.
template <class Build>
LoadResult loadFile(std::string_view text, const std::string& file, Scene& into,
                    const FileLimits& limits, const char* topKey, Build&& build) {
  Json doc;
  std::string err;
  if (!parseJsonWithin(text, limits, doc, err)) return {LoadStatus::Failed, file + ": " + err};
  auto fail = [&](const std::string& msg) {
    return LoadResult{LoadStatus::Failed, file + ": " + msg};
  };
  if (!doc.is_object()) return fail("expected an object at the top, got " + describeJson(doc));
  const bool scene = std::string_view(topKey) == "objects";
  // A title is accepted only beside "objects", so the title block below is not reached for a
  // template file.
  for (auto& [k, v] : doc.items())
    if (k != topKey && k != "format" && !(scene && k == "title"))
      return fail("unknown key '" + k + "' at the top (expected \"" + topKey + "\")");
  if (doc.contains("title")) {
    const Json& t = doc["title"];
    if (!t.is_string() || t.get<std::string>().size() > 64)
      return fail("\"title\" must be a text of at most 64 characters, got " + describeJson(t));
    // Known before the objects are built: the loading screen shows it from here on.
    into.setTitle(t.get<std::string>());
    into.engine().setLoadingTitle(into.title());
    into.engine().reportLoadProgress(0.3f);
  }
  // The format may be left out; when given it must equal 1.
  if (doc.contains("format") && doc["format"] != 1)
    return fail("format " + describeJson(doc["format"]) + " is not one this game reads (1)");
  if (!doc.contains(topKey)) return fail(std::string("no \"") + topKey + "\" at the top");
  try {
    // Declared before the builder and so destroyed after it: a refused tree is removed while the
    // batch is still open. resolve() also runs inside the batch, before its end.
    Scene::Batch batch(into);
    TreeBuilder tree(into, file, limits);
    build(tree, doc[topKey], fail);
    tree.resolve();
    tree.keep();
  } catch (LoadFault& f) {
    return {LoadStatus::Failed, f.message};
  } catch (const std::exception& e) {
    // A component's constructor or an allocation failed: still refuse the file cleanly.
    return fail(std::string("cannot be loaded: ") + e.what());
  }
  return {LoadStatus::Loaded, {}};
}

}  // namespace

LoadResult loadSceneText(std::string_view text, const std::string& file, Scene& into,
                         const FileLimits& limits) {
  return loadFile(text, file, into, limits, "objects",
                  [&](TreeBuilder& tree, const Json& objects, auto& fail) {
                    // The callback has no result to return, so the text of the failed result is
                    // thrown as a LoadFault instead. An empty list is accepted and makes no
                    // objects.
                    if (!objects.is_array())
                      throw LoadFault{fail("\"objects\" must be a list").error};
                    for (size_t i = 0; i < objects.size(); ++i) tree.object(objects[i], nullptr, i);
                  });
}

LoadResult loadTemplateText(std::string_view text, const std::string& file, Scene& store,
                            GameObject*& root, const FileLimits& limits) {
  // Held apart from root, which changes only on success; after a failure made may point at an
  // object that has been destroyed. A root that is not an object is refused by object() itself.
  GameObject* made = nullptr;
  LoadResult r = loadFile(
      text, file, store, limits, "root",
      [&](TreeBuilder& tree, const Json& j, auto&) { made = &tree.object(j, nullptr, 0); });
  if (r.status == LoadStatus::Loaded) root = made;
  return r;
}

}  // namespace sk
