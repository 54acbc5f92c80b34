#pragma once
// The authored sound catalogue: categories of items, each item a short
// recipe (wave, pitch sweep, envelope, optional note sequence) that is turned
// into samples at start-up, so the game ships no audio files.
#include <string>
#include <vector>

#include "platform/serial/Fields.h"

namespace platform {

enum class Waveform { Sine = 0, Square = 1, Triangle = 2, Saw = 3, Noise = 4 };

struct SoundNote {
  float frequency = 440;  // 0: a rest
  float duration = 0.25f;
  float volume = 1;
  template <class V>
  void Fields(V& v) {
    v("frequency", frequency);
    v("duration", duration);
    v("volume", volume);
  }
};

struct SoundRecipe {
  Waveform wave = Waveform::Sine;
  float frequency = 440;
  float frequencyEnd = -1;  // below 0: no sweep
  float duration = 0.2f;
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.6f;  // level held after the decay
  float release = 0.08f;
  float noiseMix = 0;  // share of noise mixed into a tone
  float volume = 0.8f;
  bool loop = false;
  // When present the recipe plays these notes in turn, each with the envelope.
  std::vector<SoundNote> notes;

  // Length in seconds at pitch 1.
  float Length() const;

  template <class V>
  void Fields(V& v) {
    v("wave", wave);
    v("frequency", frequency);
    v("frequencyEnd", frequencyEnd);
    v("duration", duration);
    v("attack", attack);
    v("decay", decay);
    v("sustain", sustain);
    v("release", release);
    v("noiseMix", noiseMix);
    v("volume", volume);
    v("loop", loop);
    v("notes", notes);
  }
};

struct AudioItem {
  std::string id;
  SoundRecipe recipe;
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("recipe", recipe);
  }
};

struct AudioCategory {
  std::string name;
  float volume = 1;
  std::vector<AudioItem> items;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("volume", volume);
    v("items", items);
  }
};

struct AudioCatalogue {
  std::vector<AudioCategory> categories;
  template <class V>
  void Fields(V& v) {
    v("categories", categories);
  }
};

// Mono float samples in -1..1 at the given rate.
std::vector<float> SynthesizeSound(const SoundRecipe& recipe, int sampleRate);

}  // namespace platform

GATERUN_ENUM_NAMES(platform::Waveform, {Sine, "Sine"}, {Square, "Square"}, {Triangle, "Triangle"},
                   {Saw, "Saw"}, {Noise, "Noise"});
