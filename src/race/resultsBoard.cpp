/*
 * Fills the manager's result rows on each update while the results show, pairing row i with place
 * i of the standings. Because it keeps reading them, times and places still change as the
 * remaining cars finish. Text and highlights are written only when they differ from what is there.
 */
#include "race/resultsBoard.h"

#include <cstdio>

#include "garage/profile.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "race/GameManager.h"
#include "race/raceHud.h"

namespace game {
namespace {

// A row without this child, or whose child has no Text, is skipped, so a layout may leave a column
// out.
void setChildText(sk::GameObject& row, const char* name, const std::string& value) {
  sk::Transform* t = row.transform().find(name);
  sk::Text* text = t ? t->gameObject().getComponent<sk::Text>() : nullptr;
  if (text && text->text != value) text->setText(value);
}

}  // namespace

std::string resultsBoard::timeText(float finishTime, float winnerTime, bool winner) {
  if (finishTime < 0) return "racing";
  if (winner || winnerTime < 0) return raceHud::formatRaceTime(finishTime);
  char out[32];
  std::snprintf(out, sizeof out, "+%.2f s", static_cast<double>(finishTime - winnerTime));
  return out;
}

void resultsBoard::onUpdate() {
  const GameManager* m = manager.get();
  if (!m || !m->resultsShown()) return;
  const auto& rows = m->resultRows();
  const auto& order = m->standings();
  const int n = static_cast<int>(order.size());
  // The player's car is taken to be the last of cars(): index 7 of 8.
  const int player = static_cast<int>(m->cars().size()) - 1;
  const float winner = n > 0 ? m->finishTime(order[0].car) : -1;
  // Waits until the first row is built, then moves the folder once. With topRowY 100 and the row
  // at -40, the folder goes to 140, and 140 - 40 gives 100.
  if (!placed_ && !rows.empty() && rows[0]) {
    placed_ = true;
    // The leader's row, wherever the manager stacked it, stands at topRowY.
    auto* folder = rowsFolder ? rowsFolder->getComponent<sk::RectTransform>() : nullptr;
    auto* top = rows[0]->getComponent<sk::RectTransform>();
    if (folder && top)
      folder->setAnchoredPosition(
          {folder->anchoredPosition().x, topRowY - top->anchoredPosition().y});
  }
  // Stops at the shorter of the two lists, since the rows may not be built yet.
  for (int i = 0; i < n && i < static_cast<int>(rows.size()); ++i) {
    sk::GameObject* row = rows[static_cast<size_t>(i)].get();
    if (!row) continue;
    const vehicle& v = order[static_cast<size_t>(i)];
    setChildText(*row, "vehicle rank", std::to_string(i + 1));
    setChildText(*row, "vehicle time", timeText(m->finishTime(v.car), winner, i == 0));
    setChildText(*row, "vehicle prize", profile::moneyText(profile::prizeFor(i + 1, n)));
    // The highlight moves with the player's car when the order changes.
    if (sk::Transform* h = row->transform().find("highlight"))
      if (h->gameObject().activeSelf() != (v.car == player))
        h->gameObject().setActive(v.car == player);
  }
}

void resultsBoard::describe(sk::ComponentBuilder<resultsBoard>& b) {
  b.field("manager", &resultsBoard::manager)
      .field("rowsFolder", &resultsBoard::rowsFolder)
      .field("topRowY", &resultsBoard::topRowY);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::resultsBoard)
