// The placement step: labels keep clear of each other, of markers and panels, and of the
// picture's edge, and are left out when they cannot.
#include "maps/label_placement.h"

#include <gtest/gtest.h>

#include <random>

namespace galeplot {
namespace {

// Many labels crowded round many markers: whatever is placed overlaps nothing, lies inside the
// picture and keeps its gap from its own anchor.
TEST(LabelPlacement, PlacedLabelsOverlapNothing) {
  const PixelBox picture{0, 0, 800, 600};
  LabelPlacement placement(picture);
  std::mt19937 random(24);
  std::uniform_real_distribution<double> x(0, 800), y(0, 600);
  std::vector<MapPoint> anchors;
  for (int i = 0; i < 300; ++i) {
    anchors.push_back({x(random), y(random)});
    placement.addObstacle(markerBox(anchors.back(), 3));
  }
  placement.addObstacle({600, 0, 800, 150}); // a panel
  int placed = 0;
  for (const MapPoint &anchor : anchors) {
    const auto box = placement.place(anchor, 5, 60, 14);
    if (!box)
      continue;
    ++placed;
    EXPECT_NEAR(box->right - box->left, 60, 1e-9);
    EXPECT_NEAR(box->bottom - box->top, 14, 1e-9);
    const double dx = std::max({box->left - anchor.x, anchor.x - box->right, 0.0});
    const double dy = std::max({box->top - anchor.y, anchor.y - box->bottom, 0.0});
    EXPECT_GE(std::hypot(dx, dy), 3.5 - 1e-9) << "clear of its own marker";
  }
  EXPECT_GT(placed, 30) << "a crowded picture still has room for some";
  EXPECT_LT(placed, 300) << "and not for all";
  const auto &labels = placement.labels();
  ASSERT_EQ(labels.size(), static_cast<std::size_t>(placed));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_TRUE(labels[i].inside(picture));
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(labels[i].overlaps(labels[j])) << i << " and " << j;
    for (const PixelBox &obstacle : placement.obstacles())
      EXPECT_FALSE(labels[i].overlaps(obstacle)) << i;
  }
}

// The first free candidate is taken: right of the anchor, then left when the right is taken or
// would leave the picture; with every candidate taken the label is left out.
TEST(LabelPlacement, CandidatesInTurnThenLeftOut) {
  LabelPlacement placement({0, 0, 400, 400});
  const auto right = placement.place({100, 200}, 4, 40, 10);
  ASSERT_TRUE(right);
  EXPECT_DOUBLE_EQ(right->left, 104);
  EXPECT_DOUBLE_EQ(right->top, 195);
  const auto pastEdge = placement.place({398, 300}, 4, 40, 10);
  ASSERT_TRUE(pastEdge);
  EXPECT_DOUBLE_EQ(pastEdge->right, 394);
  placement.addObstacle({200, 0, 400, 100});
  const auto beside = placement.place({198, 50}, 4, 40, 10);
  ASSERT_TRUE(beside);
  EXPECT_DOUBLE_EQ(beside->right, 194);
  placement.addObstacle({0, 0, 200, 100});
  EXPECT_FALSE(placement.place({100, 50}, 4, 40, 10));
  EXPECT_EQ(placement.labels().size(), 3u);
}

// Lines (a cone's edge, the forecast track) only order the candidates of one distance: a free
// box clear of them first, else the first free box, before any farther box. A label that must
// be shown goes farther out than the others, away from its anchor with its leader line.
TEST(LabelPlacement, LinesAreAvoidedWhereTheyCanBeAndFarLabelsReachOut) {
  const MapPoint anchor{200, 200};
  struct Case {
    const char *what;
    std::vector<std::vector<MapPoint>> lines;
    std::vector<PixelBox> obstacles;
    LabelReach reach;
    std::optional<double> left; // of the box placed; nothing when left out
    bool away;
  };
  const PixelBox crowd{164, 164, 236, 236}; // covers every box out to 8 gaps
  const Case cases[] = {
      {"no line", {}, {}, LabelReach::Near, 204, false},
      {"a line through the right-hand box: left",
       {{{220, 100}, {220, 300}}},
       {},
       LabelReach::Near,
       156,
       false},
      {"lines through every box beside it: still beside it, right",
       {{{100, 200}, {300, 200}},
        {{200, 100}, {200, 300}},
        {{100, 100}, {300, 300}},
        {{100, 300}, {300, 100}}},
       {},
       LabelReach::Near,
       204,
       false},
      {"a crowd round it", {}, {crowd}, LabelReach::Near, std::nullopt, false},
      {"a crowd round a label that must be shown", {}, {crowd}, LabelReach::Far, 248, true},
  };
  for (const Case &c : cases) {
    LabelPlacement placement({0, 0, 400, 400});
    for (const auto &line : c.lines)
      placement.addLine(line);
    for (const PixelBox &obstacle : c.obstacles)
      placement.addObstacle(obstacle);
    const auto placed = placement.place(anchor, 4, 40, 10, c.reach);
    ASSERT_EQ(placed.has_value(), c.left.has_value()) << c.what;
    if (!placed)
      continue;
    EXPECT_DOUBLE_EQ(placed->left, *c.left) << c.what;
    EXPECT_EQ(placed->away, c.away) << c.what;
  }
}

} // namespace
} // namespace galeplot
