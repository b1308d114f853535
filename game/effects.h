// Explosions: a yellow disc that grows, then a black disc that grows inside
// it until the explosion is an all-black disc and is removed.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct Effect {
  float x;           // centre, game units
  float y;
  float outer_size;  // side of the yellow square, game units
  float inner_size;  // side of the black square, game units
  float limit;       // size at which each of the two stops growing
};

class EffectList {
 public:
  explicit EffectList(float growth) : growth(growth) {}
  virtual ~EffectList() = default;
  EffectList(const EffectList&) = delete;
  EffectList& operator=(const EffectList&) = delete;

  // A new explosion at (x, y), yellow size 5 and no black, at the end of the list.
  void add(float x, float y, float limit);

  // Once per frame, last in game_frame: draws every explosion in the order
  // added (a newer one covers an older one), then grows it or, when both
  // sizes have reached the limit, removes it after this last picture.
  void update_and_draw();

  // One explosion: a yellow disc of side outer_size, then an opaque black
  // disc of side inner_size over it. Leaves depth testing on and blending
  // and texturing off.
  static void draw_effect(float x, float y, float outer_size, float inner_size);

  std::size_t size() const { return items.size(); }
  const Effect& operator[](std::size_t i) const { return *items[i]; }

 private:
  std::vector<std::unique_ptr<Effect>> items;
  std::size_t cursor = 0;
  float growth;
};

// The running explosions, in every state of the game and across games.
extern EffectList effects;
