// The music player on the real audio engine (OpenAL Soft's loopback mixer) with short tone
// songs, the real store in a temporary folder; and the garage's player on the real scene.
#include <sqlite3.h>

#include <set>

#include "platform/audio/audio_fixture.h"
#include "platform/io/asset_files.h"
#include "support/prefs_dir.h"
#include "utilities/ReproductorDeMusica.h"

namespace game::test {
namespace {

class MusicPlayerTest : public sk::test::AudioSceneTest {
 protected:
  sk::test::PrefsDir prefsDir;
  std::vector<float> lengths = {1.0f, 1.5f, 2.0f};

  void SetUp() override {
    AudioSceneTest::SetUp();
    engine.setService(&prefsDir.store);
  }
  // A new player (as a scene load makes one), started.
  ReproductorDeMusica& player(uint64_t seed = 1) {
    engine.shuffle().setSeed(seed);
    auto& o = scene().createObject("music");
    auto& src = o.addComponent<sk::AudioSource>();
    src.playOnAwake = false;
    auto& p = o.addComponent<ReproductorDeMusica>();
    p.audioSource = &src;
    p.imagenPortada = &scene().createObject("cover", &o.transform()).addComponent<sk::Image>();
    p.textoCancion = &scene().createObject("title", &o.transform()).addComponent<sk::Text>();
    p.sliderVolumen = &scene().createObject("volume", &o.transform()).addComponent<sk::Slider>();
    for (size_t i = 0; i < lengths.size(); ++i) {
      p.canciones.emplace_back(sk::test::toneClip(300 + 100.0f * i, lengths[i]));
      p.imagenesDePortada.emplace_back(
          sk::Sprite::fromPixels("cover" + std::to_string(i), 1, 1, {255, 0, 0, 255}));
      p.nombresDeCancion.push_back("song " + std::to_string(i));
    }
    run(kFrame);
    return p;
  }
  void expectShows(ReproductorDeMusica& p, int i) {
    EXPECT_EQ(p.current(), i);
    EXPECT_EQ(p.audioSource->clip.get(), p.canciones[i].get());
    EXPECT_EQ(p.imagenPortada->sprite.get(), p.imagenesDePortada[i].get());
    EXPECT_EQ(p.textoCancion->text, p.nombresDeCancion[i]);
  }
  // Steps back to the first song (a manual step, which ends the automatic advance).
  void toFirst(ReproductorDeMusica& p) {
    while (p.current() > 0) p.Retroceder();
  }
};

TEST_F(MusicPlayerTest, StartsOnARandomSongAndPlaysIt) {
  std::set<int> starts;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    ReproductorDeMusica& p = player(seed);
    ASSERT_GE(p.current(), 0);
    ASSERT_LT(p.current(), 3);
    starts.insert(p.current());
    expectShows(p, p.current());
    run(0.2);
    EXPECT_TRUE(p.audioSource->isPlaying());
    EXPECT_FALSE(p.playingFlag());  // only play and pause set it
    EXPECT_GT(sk::test::rms(record(0.2)), 0.05);
    scene().destroy(p.gameObject());
    run(kFrame);
  }
  EXPECT_GT(starts.size(), 1u);
}

TEST_F(MusicPlayerTest, EachSongEndsIntoTheNextAndTheLastIntoTheFirst) {
  ReproductorDeMusica& p = player();
  int at = p.current();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    run(lengths[at] + 0.15);
    at = (at + 1) % 3;
    expectShows(p, at);
    EXPECT_TRUE(p.audioSource->isPlaying());
  }
  // A paused game holds the advance: the delay runs on game time.
  engine.time().timeScale = 0;
  run(3);
  EXPECT_EQ(p.current(), at);
  engine.time().timeScale = 1;
}

TEST_F(MusicPlayerTest, WithOneSongNextAndPreviousDoNothingAndTheAdvanceReplaysIt) {
  lengths = {1.0f};
  ReproductorDeMusica& p = player();
  p.Avanzar();
  p.Retroceder();
  expectShows(p, 0);
  run(1.2);
  expectShows(p, 0);
  EXPECT_TRUE(p.audioSource->isPlaying());
}

TEST_F(MusicPlayerTest, NextAndPreviousStopAtTheEndsAndEndTheAutomaticAdvance) {
  ReproductorDeMusica& p = player();
  toFirst(p);
  p.Retroceder();  // at the first: nothing
  expectShows(p, 0);
  // No play action yet: next changes the song but does not start it.
  p.Avanzar();
  expectShows(p, 1);
  EXPECT_FALSE(p.audioSource->isPlaying());
  p.Reproducir();
  p.Avanzar();
  expectShows(p, 2);
  EXPECT_TRUE(p.audioSource->isPlaying());
  p.Avanzar();  // at the last: nothing, no wrap
  expectShows(p, 2);
  // The manual step ended the automatic advance: this song is not followed by another.
  run(lengths[2] + 1);
  expectShows(p, 2);
  EXPECT_FALSE(p.audioSource->isPlaying());
  p.Pausar();
  EXPECT_FALSE(p.playingFlag());
}

TEST_F(MusicPlayerTest, TheVolumeIsRememberedAcrossStarts) {
  ReproductorDeMusica& first = player();
  EXPECT_EQ(first.audioSource->volume, 1);
  EXPECT_EQ(first.sliderVolumen->value(), 1);
  first.CambiarVolumen(0.35f);
  EXPECT_EQ(prefsDir.store.getFloat(ReproductorDeMusica::kVolumeKey), 0.35f);
  scene().destroy(first.gameObject());
  prefsDir.store.flush();
  prefsDir.reopen();
  ReproductorDeMusica& next = player();
  EXPECT_FLOAT_EQ(next.audioSource->volume, 0.35f);
  EXPECT_FLOAT_EQ(next.sliderVolumen->value(), 0.35f);
  // A damaged stored value falls back to full volume.
  prefsDir.store.setFloat(ReproductorDeMusica::kVolumeKey, 7.5f);
  ReproductorDeMusica& third = player();
  EXPECT_EQ(third.audioSource->volume, 1);
  scene().destroy(third.gameObject());
  prefsDir.store.close();
  // Damaged in the file: NULL (how SQLite keeps a NaN) or text under a float key.
  for (const char* stored : {"NULL", "'loud'"}) {
    SCOPED_TRACE(stored);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(prefsDir.file().c_str(), &db), SQLITE_OK);
    std::string sql = "UPDATE prefs SET value = " + std::string(stored) + " WHERE key = '" +
                      ReproductorDeMusica::kVolumeKey + "'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    prefsDir.reopen();
    ReproductorDeMusica& damaged = player();
    EXPECT_EQ(damaged.audioSource->volume, 1);
    EXPECT_EQ(damaged.sliderVolumen->value(), 1);
    scene().destroy(damaged.gameObject());
    prefsDir.store.close();
  }
}

TEST_F(MusicPlayerTest, AMismatchedPlaylistIsRefusedWithALogLine) {
  ReproductorDeMusica& p = player();
  p.nombresDeCancion.pop_back();
  auto& o = scene().createObject("broken");
  auto& q = o.addComponent<ReproductorDeMusica>();
  q.audioSource = p.audioSource;
  q.canciones = p.canciones;
  q.nombresDeCancion = p.nombresDeCancion;
  run(kFrame);
  EXPECT_FALSE(q.enabled());
  // Its buttons still call it: they change nothing and read nothing past the shorter lists.
  const int before = q.current();
  q.Avanzar();
  q.Retroceder();
  sk::invokeOperation(q, "ComenzarSiguienteCancion");
  EXPECT_EQ(q.current(), before);
}

TEST(GarageMusic, TheGaragePlaysFiveSongsOfAMinuteOrMoreEachWithItsCover) {
  sk::test::PrefsDir dir;
  sk::Engine engine;
  sk::AudioEngine audio(engine, sk::AudioOutput::Loopback);
  engine.setService(&dir.store);
  sk::installAssetFiles(engine);
  ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
  auto* p = engine.scene().findObjectOfType<ReproductorDeMusica>();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->canciones.size(), 5u);
  std::set<std::string> titles;
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(p->nombresDeCancion[i]);
    ASSERT_TRUE(p->canciones[i]);
    EXPECT_GE(p->canciones[i]->length(), 60.0f);
    ASSERT_TRUE(p->imagenesDePortada[i]);
    EXPECT_GT(p->imagenesDePortada[i]->width, 64);
    titles.insert(p->nombresDeCancion[i]);
  }
  EXPECT_EQ(titles.size(), 5u);
  EXPECT_TRUE(p->audioSource->isPlaying());
  // The slider is the volume control: moving it stores the value.
  p->sliderVolumen->setValue(0.5f);
  EXPECT_FLOAT_EQ(dir.store.getFloat(ReproductorDeMusica::kVolumeKey), 0.5f);
  EXPECT_FLOAT_EQ(p->audioSource->volume, 0.5f);
  engine.shutdown();
  engine.removeModule(&audio);
}

}  // namespace
}  // namespace game::test
