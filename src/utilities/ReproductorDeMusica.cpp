/*
 * Plays a playlist held as three parallel lists, with one index choosing the clip, cover and title
 * together. Starting picks a song, plays it and schedules the automatic advance, which then
 * reschedules itself after each song. The buttons move the same index but cancel that pending
 * call. Changing songs takes a fixed order: index first, then showSong to load the clip, then play
 * and the clip's length.
 */
#include "utilities/ReproductorDeMusica.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace game {

// ComenzarSiguienteCancion is listed under the same text that invoke and cancelInvoke pass, so
// keep these names alike when renaming.
void ReproductorDeMusica::describe(sk::ComponentBuilder<ReproductorDeMusica>& b) {
  b.field("audioSource", &ReproductorDeMusica::audioSource)
      .field("imagenPortada", &ReproductorDeMusica::imagenPortada)
      .field("textoCancion", &ReproductorDeMusica::textoCancion)
      .field("sliderVolumen", &ReproductorDeMusica::sliderVolumen)
      .field("canciones", &ReproductorDeMusica::canciones)
      .field("imagenesDePortada", &ReproductorDeMusica::imagenesDePortada)
      .field("nombresDeCancion", &ReproductorDeMusica::nombresDeCancion)
      .op("Reproducir", &ReproductorDeMusica::Reproducir)
      .op("Pausar", &ReproductorDeMusica::Pausar)
      .op("Avanzar", &ReproductorDeMusica::Avanzar)
      .op("Retroceder", &ReproductorDeMusica::Retroceder)
      .op("CambiarVolumen", &ReproductorDeMusica::CambiarVolumen)
      .op("ComenzarSiguienteCancion", &ReproductorDeMusica::ComenzarSiguienteCancion);
}

// One index reads all three lists, so a shorter one would be read past its end.
bool ReproductorDeMusica::playlistUsable() const {
  const size_t n = canciones.size();
  return n >= 1 && imagenesDePortada.size() == n && nombresDeCancion.size() == n;
}

void ReproductorDeMusica::onStart() {
  if (!playlistUsable()) {
    sk::logError("music player on ", gameObject().name, ": ", canciones.size(), " songs, ",
                 imagenesDePortada.size(), " covers and ", nombresDeCancion.size(),
                 " titles; it wants as many of each, at least one");
    setEnabled(false);
    return;
  }
  const int n = static_cast<int>(canciones.size());
  cancionActual = engine().shuffle().range(n);
  showSong(cancionActual);
  sk::logInfo("music: starts with '", nombresDeCancion[static_cast<size_t>(cancionActual)], "' (",
              cancionActual + 1, " of ", n, ")");

  sk::AudioSource& source = *audioSource;
  source.group = sk::AudioGroup::Music;  // under the effects, whatever the slider says
  source.play();
  source.loop = false;
  source.playOnAwake = true;
  source.playScheduled(sk::AudioListener::dspTime(engine()) + 0.1);
  invoke("ComenzarSiguienteCancion", clipLength());

  sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  volumenInicial = p ? p->getFloat(kVolumeKey, 1.0f) : 1.0f;
  // The finite test is needed because a NaN fails both comparisons and would pass as a valid
  // volume.
  if (!std::isfinite(volumenInicial) || volumenInicial < 0 || volumenInicial > 1) {
    sk::logWarning("music player: stored volume ", volumenInicial, " is outside 0..1; using 1");
    volumenInicial = 1;
  }
  source.volume = volumenInicial;
  if (sk::Slider* s = sliderVolumen.get()) s->setValue(volumenInicial);
}

void ReproductorDeMusica::showSong(int i) {
  // The assert vanishes in builds with NDEBUG, so callers must bring the index into range
  // themselves.
  assert(playlistUsable() && i >= 0 && i < static_cast<int>(canciones.size()));
  const size_t k = static_cast<size_t>(i);
  audioSource->setClip(canciones[k]);
  if (sk::Image* img = imagenPortada.get()) img->sprite = imagenesDePortada[k];
  if (sk::Text* t = textoCancion.get()) t->setText(nombresDeCancion[k]);
}

// Reads the current index, so call it only after that index has moved to the new song.
float ReproductorDeMusica::clipLength() const {
  const sk::AudioClip* clip = canciones[static_cast<size_t>(cancionActual)].get();
  // A missing clip still advances, after a short silence, rather than stopping the playlist.
  return clip ? clip->length() : 1.0f;
}

void ReproductorDeMusica::Reproducir() {
  estaReproduciendo = true;
  audioSource->play();
}

void ReproductorDeMusica::Pausar() {
  estaReproduciendo = false;
  audioSource->pause();
}

void ReproductorDeMusica::Avanzar() {
  // A refused playlist keeps its buttons: they must not read past its shorter lists.
  if (!playlistUsable()) return;
  // The buttons stop at the ends: with 3 songs, next does nothing at index 2, whereas the
  // automatic advance wraps to 0. Returning before the cancel leaves the pending advance in place.
  if (cancionActual >= static_cast<int>(canciones.size()) - 1) return;
  // The pending delay was measured from the song being left and would cut into the new one at the
  // wrong moment.
  cancelInvoke("ComenzarSiguienteCancion");
  showSong(++cancionActual);
  if (estaReproduciendo) audioSource->play();
}

void ReproductorDeMusica::Retroceder() {
  if (!playlistUsable()) return;
  if (cancionActual <= 0) return;
  cancelInvoke("ComenzarSiguienteCancion");
  showSong(--cancionActual);
  if (estaReproduciendo) audioSource->play();
}

void ReproductorDeMusica::CambiarVolumen(float volumen) {
  // Clamping cannot repair a NaN, so non-finite values are dropped before they reach the source or
  // the store; a finite 1.4 becomes 1.
  if (!std::isfinite(volumen)) return;
  volumen = std::clamp(volumen, 0.0f, 1.0f);
  audioSource->volume = volumen;
  if (sk::PreferencesStore* p = engine().service<sk::PreferencesStore>())
    p->setFloat(kVolumeKey, volumen);
}

void ReproductorDeMusica::ComenzarSiguienteCancion() {
  if (!playlistUsable()) return;
  // With 3 songs, index 2 becomes 3 and wraps to 0; a single song simply repeats.
  if (++cancionActual >= static_cast<int>(canciones.size())) cancionActual = 0;
  showSong(cancionActual);
  audioSource->play();
  invoke("ComenzarSiguienteCancion", clipLength());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::ReproductorDeMusica)
