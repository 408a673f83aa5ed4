"""The city's pavements beyond the rails: street trees in concrete planters, benches with a bin
beside them, rows of bollards and a few bus shelters, all in the scenery mesh with their light
baked (none of it solid: it stands where a car leaving the road has met the rails first)."""
import math
import random

import trees

PAVEMENT = 6.8 + 1.2  # m beyond the kerbs where the furniture starts: the rails, and a margin
TREE_AT, SEAT_AT = 18.0, 20.6  # m from the centre line


class Spot:
    """A place on the pavement: its centre, and the yaw that faces the road (degrees; +z of
    the thing's own frame towards the road)."""

    def __init__(self, track, i, side, d, along=0.0):
        p, f, r = track.frame(i)
        self.f, self.r, self.side = f, r, side
        self.x = p[0] + r[0] * d * side + f[0] * along
        self.z = p[1] + r[1] * d * side + f[1] * along
        self.yaw = math.degrees(math.atan2(-r[0] * side, -r[1] * side))

    def at(self, right, front):
        """A point of the thing's own frame (right, towards the road) in the world."""
        c, s = math.cos(math.radians(self.yaw)), math.sin(math.radians(self.yaw))
        return self.x + right * c + front * s, self.z - right * s + front * c


def planter_tree(m, spot, y, rnd, kind):
    m.box((spot.x, y + 0.3, spot.z), (1.7, 0.6, 1.7), spot.yaw, "concrete", tint=(0.78, 0.77, 0.74))
    m.box((spot.x, y + 0.61, spot.z), (1.4, 0.04, 1.4), spot.yaw, "plain", tint=(0.22, 0.17, 0.12))
    h = rnd.uniform(6.5, 8.5) if kind == "broadleaf" else rnd.uniform(8, 10)
    trees.plant(m, kind, spot.x, y + 0.6, spot.z, h, rnd)


def bench(m, spot, y, along=0.0):
    wood, iron = (0.55, 0.36, 0.2), (0.16, 0.17, 0.18)
    for k in (-0.75, 0.75):
        x, z = spot.at(along + k, 0)
        m.box((x, y + 0.22, z), (0.08, 0.44, 0.5), spot.yaw, "plain", tint=iron)
    x, z = spot.at(along, 0)
    m.box((x, y + 0.47, z), (1.8, 0.06, 0.5), spot.yaw, "plain", tint=wood)
    x, z = spot.at(along, -0.24)
    m.box((x, y + 0.78, z), (1.8, 0.4, 0.05), spot.yaw, "plain", tint=wood)


def litter_bin(m, x, y, z):
    m.prism((x, y, z), 0.3, 0.85, 7, "plain", tint=(0.16, 0.3, 0.2), cap_cell="plain")
    m.prism((x, y + 0.85, z), 0.33, 0.08, 7, "plain", tint=(0.12, 0.14, 0.13), cap_cell="plain")


def bollards(m, track, i, side, y, free, count=5):
    """A row along the pavement's edge, each bollard where free(x, z, reach) lets it stand."""
    for k in range(count):
        s = Spot(track, i, side, track.edge + PAVEMENT + 0.2, (k - (count - 1) / 2) * 1.8)
        if not free(s.x, s.z, 0.0):
            continue
        m.prism((s.x, y, s.z), 0.13, 0.9, 6, "plain", tint=(0.2, 0.2, 0.22), cap_cell="plain")
        m.prism((s.x, y + 0.7, s.z), 0.135, 0.1, 6, "plain", tint=(0.9, 0.8, 0.3))


def bus_shelter(m, spot, y):
    """A roof on four posts, a glazed back and ends, a bench inside and the stop's sign."""
    glass, frame = (0.5, 0.62, 0.7), (0.3, 0.31, 0.33)
    for r, fr in ((-2.3, -0.7), (2.3, -0.7), (-2.3, 0.7), (2.3, 0.7)):
        x, z = spot.at(r, fr)
        m.box((x, y + 1.25, z), (0.1, 2.5, 0.1), spot.yaw, "plain", tint=frame)
    x, z = spot.at(0, 0)
    m.box((x, y + 2.56, z), (4.9, 0.12, 1.8), spot.yaw, "plain", tint=(0.85, 0.85, 0.88))
    x, z = spot.at(0, -0.72)
    m.box((x, y + 1.3, z), (4.5, 1.9, 0.04), spot.yaw, "plain", tint=glass)
    for r in (-2.32, 2.32):
        x, z = spot.at(r, -0.1)
        m.box((x, y + 1.3, z), (0.04, 1.9, 1.1), spot.yaw, "plain", tint=glass)
    bench(m, spot, y, along=0.0)
    # The sign: a post by the kerb side with a yellow plate.
    x, z = spot.at(3.2, 0.6)
    m.prism((x, y, z), 0.06, 2.9, 5, "plain", tint=frame)
    m.box((x, y + 2.6, z), (0.6, 0.45, 0.05), spot.yaw, "hazard", tint=(1, 1, 1))


def furnish(m, track, keep_clear, footprints, seed):
    """Every third node on both sides, where keep_clear(i, side, x, z) allows it, nothing of the
    road comes within the pavement's margin and no building stands: a tree, and between trees
    now and then a bench and a bin, a row of bollards or a bus shelter on a straight."""
    rnd = random.Random(seed)
    n = len(track.pts)

    def free(x, z, reach):
        if track.distance(x, z) < track.edge + PAVEMENT + reach:
            return False
        return all(abs(x - bx) > hx + reach + 1.0 or abs(z - bz) > hz + reach + 1.0
                   for bx, bz, hx, hz in footprints)

    placed = {"trees": 0, "benches": 0, "bollards": 0, "shelters": 0}
    for i in range(0, n, 3):
        for side in (-1, 1):
            c = i // 3 + (side > 0)
            tree = Spot(track, i, side, TREE_AT)
            y = m.ground(tree.x, tree.z)
            if keep_clear(i, side, tree.x, tree.z) and free(tree.x, tree.z, 1.0):
                planter_tree(m, tree, y, rnd, "poplar" if c % 5 == 0 else "broadleaf")
                placed["trees"] += 1
            between = Spot(track, i, side, SEAT_AT, 12.0)
            if not keep_clear((i + 1) % n, side, between.x, between.z):
                continue
            if c % 7 == 4 and abs(track.turn(i + 1)) < 0.03 and free(between.x, between.z, 3.0):
                bus_shelter(m, between, y)
                placed["shelters"] += 1
            elif c % 4 == 1 and free(between.x, between.z, 1.2):
                bench(m, between, y)
                bx, bz = between.at(1.5, 0)
                litter_bin(m, bx, y, bz)
                placed["benches"] += 1
            elif c % 6 == 3 and free(between.x, between.z, 1.0):
                bollards(m, track, i + 1, side, y, free)
                placed["bollards"] += 1
    return placed
