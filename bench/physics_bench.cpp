// Cost of one physics step with 1, 8, 32 and 128 test cars driving on a triangle-mesh road.
// Prints microseconds per step and per car; never fails on time.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "../tests/support/test_car.h"
#include "platform/core/engine.h"

namespace {

using namespace sk;

struct Result {
  int cars;
  double perStep;  // us
};

Result run(int count, int measured = 500) {
  Engine engine;
  Scene& scene = engine.scene();
  const int lanes = 8;
  const float laneWidth = 4, rowGap = 16;
  // The same road for every count: 40 m by 1 km in 4 m cells (20 000 triangles).
  test::buildRoad(scene, lanes * laneWidth + 8, 1000, 4);
  std::vector<test::TestCar> cars;
  for (int i = 0; i < count; ++i) {
    float x = (i % lanes - (lanes - 1) / 2.0f) * laneWidth;
    float z = 10 + (i / lanes) * rowGap;
    cars.push_back(test::buildTestCar(scene, {x, test::TestCar::restHeight() + 0.02f, z}));
  }
  PhysicsWorld& world = scene.system<PhysicsWorld>();
  auto drive = [&](int step) {
    for (size_t i = 0; i < cars.size(); ++i) {
      float speed = cars[i].forwardSpeed();
      float steer =
          0.6f * std::sin(step * 0.03f + static_cast<float>(i));  // weaving within its lane
      cars[i].drive(speed < 20 ? 500.0f : 60.0f, 0, steer);
    }
  };
  const float dt = Time::kFixedStep;
  for (int s = 0; s < 150; ++s) {  // settle and get going
    drive(s);
    world.physicsStep(dt);
  }
  double total = 0;
  for (int s = 0; s < measured; ++s) {
    drive(150 + s);
    auto t0 = std::chrono::steady_clock::now();
    world.physicsStep(dt);
    auto t1 = std::chrono::steady_clock::now();
    total += std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  int grounded = 0;
  for (auto& c : cars)
    for (auto* w : c.wheels) grounded += w->isGrounded();
  float speed = 0;
  for (auto& c : cars) speed += c.forwardSpeed();
  std::printf(
      "%4d cars: %9.1f us per step, %6.2f us per car   (mean speed %.1f m/s, %d/%d wheels down)\n",
      count, total / measured, total / measured / count, speed / count, grounded, count * 4);
  return {count, total / measured};
}

}  // namespace

int main(int argc, char** argv) {
  // One core for the whole run: a move to another core mid-run costs its caches.
  if (int cpu = sched_getcpu(); cpu >= 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) std::fprintf(stderr, "could not pin\n");
  }
  if (argc > 1) {  // one size only, for profiling: physics_bench CARS [STEPS]
    run(std::atoi(argv[1]), argc > 2 ? std::max(1, std::atoi(argv[2])) : 500);
    return 0;
  }
  std::printf("physics step (0.02 s), test cars of 1200 kg on a triangle-mesh road\n");
  // The best of five runs per size, taken in rounds over all sizes: the machine may be busy
  // with other work for a while, and a busy spell then spoils one round, not one size.
  const int sizes[] = {1, 8, 32, 128};
  const int rounds = 5;
  std::vector<Result> results;
  for (int round = 0; round < rounds; ++round)
    for (size_t i = 0; i < std::size(sizes); ++i) {
      Result r = run(sizes[i]);
      if (round == 0)
        results.push_back(r);
      else if (r.perStep < results[i].perStep)
        results[i] = r;
    }
  for (const Result& r : results)
    std::printf("best of %d, %4d cars: %8.1f us per step, %5.2f us per car\n", rounds, r.cars,
                r.perStep, r.perStep / r.cars);
  double ratio = results[3].perStep / results[1].perStep;
  std::printf("128 cars cost %.1f x 8 cars (goal <= 17); per car at 128: %.2f us (goal <= 5)\n",
              ratio, results[3].perStep / 128);
  return 0;
}
