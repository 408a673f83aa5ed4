// Choosing and painting the open map's car on the real scene and the real store: the choices
// are kept per car across cars and across runs, paint reaches only the shown instance, and
// stored numbers that no longer fit their arrays fall back to entry 0 and stay stored.
#include <gtest/gtest.h>

#include "open_map_fixture.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "showroom/CarCalipers.h"
#include "showroom/CarRenderers.h"
#include "showroom/CarRims.h"
#include "showroom/LoadSelectedCar.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

// Runs the selection system with real button clicks and paint calls, then compares what the
// renderers wear, which object carries the selected-car tag and which numbers the store holds. The
// helpers here press, read and compare; the tests load a scene, step frames and may restart on the
// same saved data. Numbers meant to be found at start are stored before the load, and pointers
// into a scene are fetched again after a restart. Two derived fixtures reuse the helpers: one
// seeds numbers that don't fit, the other swaps the map for templates built in code.
class CarSelectionTest : public OpenMapTest {
 protected:
  void pressCar(int i) {
    selection().carButtons[static_cast<size_t>(i)]->getComponent<sk::Button>()->click();
    frames(1);
  }
  const sk::Material* first(const RendererList& l) {
    // EXPECT lets the test go on, so the next line still has to guard front() against an empty
    // list.
    EXPECT_FALSE(l.empty());
    return l.empty() ? nullptr : l.front()->sharedMaterial();
  }
  // Every renderer of the list wears palette entry i.
  void expectWorn(const RendererList& l, const std::vector<sk::AssetRef<sk::Material>>& palette,
                  int i) {
    // Without this an empty list would pass, since the loop would compare nothing. ASSERT leaves
    // just this helper; the calling test continues.
    ASSERT_FALSE(l.empty());
    // Compares addresses, so a copy of the palette entry with equal colours counts as a mismatch.
    // The index i isn't checked here and must lie inside the palette.
    for (auto& r : l) EXPECT_EQ(r->sharedMaterial(), palette[static_cast<size_t>(i)].get());
  }
  void expectPaints(int body, int rims, int calipers) {
    CarSelectionSystem& s = selection();
    expectWorn(s.carRenderers(), s.carMaterials, body);
    expectWorn(s.carRims(), s.carMaterialsRims, rims);
    expectWorn(s.carCalipers(), s.carMaterialsCalipers, calipers);
  }
  // A missing key reads as -99, which no test stores; -1 and -5 are used as bad values, so they
  // couldn't mark absence.
  int stored(const std::string& key) { return prefsDir.store.getInt(key, -99); }
};

TEST_F(CarSelectionTest, TheOpenMapOffersFourCarsAndItsPalettes) {
  load();
  frames(2);
  CarSelectionSystem& s = selection();
  // The minimums in this test cover the highest indices used on this map below: car 3, body paint
  // 7, rims 3 and calipers 2.
  EXPECT_GE(s.carTemplates.size(), 4u);
  EXPECT_EQ(s.carButtons.size(), s.carTemplates.size());
  EXPECT_GE(s.carMaterials.size(), 8u);
  EXPECT_GE(s.carMaterialsRims.size(), 4u);
  EXPECT_GE(s.carMaterialsCalipers.size(), 4u);
  for (auto& t : s.carTemplates) {
    SCOPED_TRACE(t->name);
    EXPECT_FALSE(t->getComponent<CarRenderers>()->carRenderers.empty());
    EXPECT_EQ(t->getComponent<CarRims>()->carRims.size(), 4u);
    EXPECT_EQ(t->getComponent<CarCalipers>()->carCalipers.size(), 4u);
    EXPECT_NE(t->getComponent<sk::CarController>(), nullptr);
  }
}

TEST_F(CarSelectionTest, FirstRunShowsCarZeroInPaintsZeroAndTagsIt) {
  load();
  frames(2);
  ASSERT_NE(car(), nullptr);
  EXPECT_EQ(engine.scene().findGameObjectsWithTag(kSelectedCarTag).size(), 1u);
  EXPECT_EQ(selection().selectedCar.get(), car());
  EXPECT_EQ(selection().currentCarIndex(), 0);
  EXPECT_EQ(car()->name, selection().carTemplates[0]->name);
  expectPaints(0, 0, 0);
  // Showing the default car must not write a choice; the key appears once a car button is pressed.
  EXPECT_FALSE(prefsDir.store.hasKey(kSelectedCarIndexKey));
}

TEST_F(CarSelectionTest, EachCarKeepsItsOwnPaintAcrossCarsAndRuns) {
  load();
  frames(2);
  // The car comes first because paint is stored under the key of the car shown at that moment.
  pressCar(2);
  CarSelectionSystem* s = &selection();
  s->ChangeMaterial(3);
  s->ChangeMaterialRims(2);
  s->ChangeMaterialCalipers(1);
  EXPECT_EQ(stored(kSelectedCarIndexKey), 2);
  EXPECT_EQ(stored(bodyPaintKey(2)), 3);
  EXPECT_EQ(stored(rimsKey(2)), 2);
  EXPECT_EQ(stored(calipersKey(2)), 1);

  // Car 1 has nothing stored yet, so it must show 0, 0, 0 and not inherit 3, 2, 1 from car 2.
  pressCar(1);
  EXPECT_EQ(car()->name, s->carTemplates[1]->name);
  expectPaints(0, 0, 0);
  // Body paint alone changes on car 1, which is why the last check after the restart expects 5, 0,
  // 0.
  s->ChangeMaterial(5);
  pressCar(2);
  expectPaints(3, 2, 1);
  EXPECT_EQ(engine.scene().findGameObjectsWithTag(kSelectedCarTag).size(), 1u);

  restart();
  frames(2);
  // Asks selection() again, because s points into the scene that the restart shut down.
  EXPECT_EQ(selection().currentCarIndex(), 2);
  EXPECT_EQ(car()->name, selection().carTemplates[2]->name);
  expectPaints(3, 2, 1);
  pressCar(1);
  expectPaints(5, 0, 0);
}

TEST_F(CarSelectionTest, PaintReachesOnlyTheShownInstanceAndStoresNoCarNumber) {
  load();
  frames(2);
  CarSelectionSystem& s = selection();
  // Remembers the template's material: painting through the template, or through renderers shared
  // with it, would change this pointer and spoil later copies.
  const sk::Material* before =
      s.carTemplates[0]->getComponent<CarRenderers>()->carRenderers.front()->sharedMaterial();
  s.ChangeMaterial(6);
  EXPECT_EQ(first(s.carRenderers()), s.carMaterials[6].get());
  EXPECT_EQ(s.carTemplates[0]->getComponent<CarRenderers>()->carRenderers.front()->sharedMaterial(),
            before);
  EXPECT_FALSE(prefsDir.store.hasKey(kSelectedCarIndexKey));
  // A paint outside the palette changes nothing and stores nothing.
  sk::test::LogCapture log;
  // Paint 42 has to be refused before it reaches the store, or the next run would start from a bad
  // number. Body paint 6 from above must survive the refusal.
  s.ChangeMaterialRims(42);
  EXPECT_EQ(log.count("rim material 42"), 1);
  EXPECT_FALSE(prefsDir.store.hasKey(rimsKey(0)));
  expectPaints(6, 0, 0);
}

// A body mapped for a livery wears the car's own livery of the chosen paint; its box parts the
// plain paint.
TEST_F(CarSelectionTest, ALiveriedBodyWearsTheLiveryOfTheChosenPaint) {
  load();
  frames(2);
  CarSelectionSystem& s = selection();
  auto* lists = car()->getComponent<CarRenderers>();
  ASSERT_FALSE(lists->liveryRenderers.empty()) << car()->name << ": its shell is liveried";
  // Liveries are looked up by paint number, so both arrays need the same length; a shorter one
  // would make the index below run past its end.
  ASSERT_EQ(lists->liveries.size(), s.carMaterials.size());
  // Ends on 7 on purpose: that is the paint the check after the restart expects.
  for (int paint : {0, 3, 7}) {
    s.ChangeMaterial(paint);
    for (auto& r : lists->liveryRenderers)
      EXPECT_EQ(r->sharedMaterial(), lists->liveries[static_cast<size_t>(paint)].get());
    expectWorn(s.carRenderers(), s.carMaterials, paint);
  }
  restart();
  frames(2);
  // The old pointer belonged to the car of the previous run.
  lists = car()->getComponent<CarRenderers>();
  EXPECT_EQ(lists->liveryRenderers.front()->sharedMaterial(), lists->liveries[7].get())
      << "the stored paint, next run";
}

// The first three numbers are stored, the last three are expected on screen. With "removed car",
// car 9 is stored and car 0 shown, so body 1 and rims 1 are written under car 0's keys and must
// still be worn.
struct BadStored {
  const char* what;
  int car, body, rims;
  int shownCar, shownBody, shownRims;
};

class BadStoredChoice : public CarSelectionTest, public ::testing::WithParamInterface<BadStored> {};

TEST_P(BadStoredChoice, FallsBackToEntryZeroAndKeepsEveryStoredValue) {
  const BadStored& b = GetParam();
  prefsDir.store.setInt(kSelectedCarIndexKey, b.car);
  prefsDir.store.setInt(bodyPaintKey(b.shownCar), b.body);
  prefsDir.store.setInt(rimsKey(b.shownCar), b.rims);
  // Calipers stay valid in each case, so one bad number is shown not to reset its neighbours: in
  // "shortened palette" body 40 becomes 0 while rims 3 and calipers 2 hold.
  prefsDir.store.setInt(calipersKey(b.shownCar), 2);
  sk::test::LogCapture log;
  load();
  frames(2);
  EXPECT_EQ(selection().currentCarIndex(), b.shownCar);
  expectPaints(b.shownBody, b.shownRims, 2);
  EXPECT_GE(log.count("using entry 0"), 1);
  // Read after the fallback has run, so writing the replacement 0 back to the store would fail
  // here.
  EXPECT_EQ(stored(kSelectedCarIndexKey), b.car);
  EXPECT_EQ(stored(bodyPaintKey(b.shownCar)), b.body);
  EXPECT_EQ(stored(rimsKey(b.shownCar)), b.rims);
}

INSTANTIATE_TEST_SUITE_P(CarSelection, BadStoredChoice,
                         ::testing::Values(BadStored{"removed car", 9, 1, 1, 0, 1, 1},
                                           BadStored{"negative car", -1, 3, 0, 0, 3, 0},
                                           BadStored{"shortened palette", 1, 40, 3, 1, 0, 3},
                                           BadStored{"negative rim", 3, 2, -5, 3, 2, 0}),
                         [](const auto& param) {
                           // Test names allow letters, digits and underscores, so "removed car"
                           // becomes "removed_car".
                           std::string n = param.param.what;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

// A scene of its own: templates built in code, one without its lists, one with empty lists.
class CarSelectionInCode : public CarSelectionTest {
 protected:
  // Worn by each body before painting; a body still holding this pointer was left unpainted.
  std::shared_ptr<sk::Material> own = std::make_shared<sk::Material>();
  std::vector<std::shared_ptr<sk::Material>> palette;

  // Call it once per test: it appends three materials to the palette, then registers the templates
  // and the scene before loading.
  void build(bool withLoadSelectedCar) {
    for (int i = 0; i < 3; ++i) palette.push_back(std::make_shared<sk::Material>());
    auto dress = [this](sk::GameObject& root, bool lists, bool filled) {
      sk::GameObject& body = root.scene().createObject("body", &root.transform());
      auto& r = body.addComponent<sk::MeshRenderer>();
      r.materials = {sk::AssetRef<sk::Material>(own)};
      // The bare variant gets CarRims alone, so it lacks two of the three list components.
      if (!lists) {
        root.addComponent<CarRims>();
        return;
      }
      auto& cr = root.addComponent<CarRenderers>();
      root.addComponent<CarRims>();
      root.addComponent<CarCalipers>();
      if (filled) cr.carRenderers = {&r};
    };
    engine.registerTemplate("full", [=](sk::GameObject& root) { dress(root, true, true); });
    engine.registerTemplate("bare", [=](sk::GameObject& root) { dress(root, false, false); });
    engine.registerTemplate("empty", [=](sk::GameObject& root) { dress(root, true, false); });
    // Captures the flag by value because a restart runs this function again after build has
    // returned.
    engine.registerScene("codeMap", [=, this](sk::Scene& s) {
      auto& sel = s.createObject("selection").addComponent<CarSelectionSystem>();
      for (const char* t : {"full", "bare", "empty"})
        sel.carTemplates.emplace_back(engine.findTemplate(t));
      for (auto& m : palette) sel.carMaterials.emplace_back(m);
      sel.carMaterialsRims = sel.carMaterialsCalipers = sel.carMaterials;
      if (withLoadSelectedCar) s.createObject("loader").addComponent<LoadSelectedCar>();
    });
    load("codeMap");
    frames(1);
  }
};

TEST_F(CarSelectionInCode, ATemplateWithoutListsOrWithEmptyListsKeepsItsMaterials) {
  // Index 1 is "bare" and index 2 is "empty", by the order of the templates in build.
  prefsDir.store.setInt(kSelectedCarIndexKey, 1);
  sk::test::LogCapture log;
  build(false);
  EXPECT_EQ(log.count("lacks one of CarRenderers"), 1);
  // Goes through the hierarchy, since these cars have no filled list that would lead to the body.
  auto bodyMaterial = [&] {
    return car()
        ->transform()
        .find("body")
        ->gameObject()
        .getComponent<sk::MeshRenderer>()
        ->sharedMaterial();
  };
  EXPECT_EQ(bodyMaterial(), own.get());
  selection().ChangeMaterial(2);
  EXPECT_EQ(bodyMaterial(), own.get());
  // The choice is stored even though no renderer could take it.
  EXPECT_EQ(stored(bodyPaintKey(1)), 2);

  prefsDir.store.setInt(kSelectedCarIndexKey, 2);
  restart("codeMap");
  frames(1);
  selection().ChangeMaterial(1);
  EXPECT_EQ(bodyMaterial(), own.get());
  EXPECT_EQ(stored(bodyPaintKey(2)), 1);
}

TEST_F(CarSelectionInCode, LoadSelectedCarAddsAPaintedCopyAtItsStartPoint) {
  // Stored before build, which loads the scene. No car number is stored, so car 0, the "full"
  // template, is shown.
  prefsDir.store.setInt(bodyPaintKey(0), 2);
  build(true);
  auto tagged = engine.scene().findGameObjectsWithTag(kSelectedCarTag);
  // One tagged car comes from the selection and one from the loader; both must wear paint 2, and
  // exactly one may stand at the start point.
  ASSERT_EQ(tagged.size(), 2u);
  int atStart = 0;
  for (sk::GameObject* c : tagged) {
    if (glm::length(c->transform().position() - LoadSelectedCar::kStartPoint) < 1e-4f) ++atStart;
    auto* r = c->transform().find("body")->gameObject().getComponent<sk::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), palette[2].get());
  }
  EXPECT_EQ(atStart, 1);
  // A later show replaces one of the two.
  selection().ShowSelectedCar();
  frames(1);
  EXPECT_EQ(engine.scene().findGameObjectsWithTag(kSelectedCarTag).size(), 2u);
}

}  // namespace
}  // namespace game::test
