// The music player: a playlist with a cover and a title per song, play and pause, next and
// previous, a volume slider remembered under "volumen", and the next song by itself when one
// ends (through the delayed invocation "ComenzarSiguienteCancion", on game time: a paused game
// holds it). It starts on a random song. The first next or previous ends the automatic advance.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace game {

class ReproductorDeMusica : public sk::Component {
 public:
  static constexpr const char* kVolumeKey = "volumen";

  sk::Ref<sk::AudioSource> audioSource;
  sk::Ref<sk::Image> imagenPortada;
  sk::Ref<sk::Text> textoCancion;
  sk::Ref<sk::Slider> sliderVolumen;
  std::vector<sk::AssetRef<sk::AudioClip>> canciones;
  std::vector<sk::AssetRef<sk::Sprite>> imagenesDePortada;
  std::vector<std::string> nombresDeCancion;

  void onStart() override;

  void Reproducir();
  void Pausar();
  void Avanzar();
  void Retroceder();
  void CambiarVolumen(float volumen);

  int current() const { return cancionActual; }
  bool playingFlag() const { return estaReproduciendo; }

  static void describe(sk::ComponentBuilder<ReproductorDeMusica>& b);

 private:
  void ComenzarSiguienteCancion();
  void showSong(int i);
  bool playlistUsable() const;
  float clipLength() const;

  int cancionActual = 0;
  bool estaReproduciendo = false;
  float volumenInicial = 1;
};

}  // namespace game
