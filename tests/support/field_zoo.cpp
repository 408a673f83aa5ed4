/*
 * Registers FieldZoo as "TestFieldZoo" and, through a constant's initialiser, the loader for
 * "testclip" assets.
 */
#include "support/field_zoo.h"

SK_REGISTER_COMPONENT_AS(sk::test::FieldZoo, "TestFieldZoo")

namespace {

[[maybe_unused]] const bool clipsRegistered = [] {
  sk::assets().registerKind(
      "testclip", [](const std::string& name, std::string& err) -> std::shared_ptr<sk::Asset> {
        // Each successful call makes a new, empty TestClip.
        if (name == "beep" || name == "horn") return std::make_shared<sk::test::TestClip>();
        err = "no clip file";
        return nullptr;
      });
  return true;
}();

}  // namespace
