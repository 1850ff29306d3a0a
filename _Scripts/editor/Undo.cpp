/*
 * Remembers what edits overwrite and puts it back, newest step first. StartStep opens a step,
 * while StoreData and StorePlatforms fill it; they copy what the level holds at that moment, so
 * they have to run before the edit they cover. GoBack pops steps until one makes a difference. All
 * of them work on the list that Stack picks, which keeps the main area and the sub-area apart.
 */
#include "_Scripts/editor/Undo.h"

#include <algorithm>

#include "_Scripts/data/LevelData.h"
#include "_Scripts/editor/LevelEditor.h"

std::list<UndoStep>& Undo::Stack() { return !editor || editor->main ? mainStack : subStack; }

void Undo::StartStep() {
    auto& stack = Stack();
    const kvx::Vector2Int start = editor ? editor->startPoint : kvx::Vector2Int{};
    // A last step that has stored nothing is reused, so repeated starts without an edit don't push
    // real steps out of the 100 kept.
    if (!stack.empty() && !stack.back().hasCells && !stack.back().hasPlats) {
        stack.back().startPoint = start;
        return;
    }
    stack.emplace_back();
    while (stack.size() > kMaxSteps) stack.pop_front();
    stack.back().startPoint = start;
}

void Undo::StoreData(const LevelData& data, int x, int y) {
    if (!LevelData::OnGrid(x, y)) return;
    auto& stack = Stack();
    if (stack.empty()) StartStep();
    UndoStep& step = stack.back();
    // x = 3, y = 5 gives 773, which GoBack splits back with / 256 and % 256; this holds only while
    // y stays below 256.
    const std::uint32_t key = static_cast<std::uint32_t>(x) * 256u + static_cast<std::uint32_t>(y);
    // The first copy in a step wins: a cell painted three times in one stroke goes back to its
    // state before the stroke.
    if (step.cells.contains(key)) return;
    UndoCell cell;
    std::copy_n(data.Cell(x, y), LevelData::kLayers, cell.block.begin());
    if (const Placement* p = data.Placement(x, y)) cell.placement = p->Clone();  // a plain copy drops a door half's link
    step.cells.emplace(key, std::move(cell));
    step.hasCells = true;
}

void Undo::StorePlatforms(const LevelData& data) {
    auto& stack = Stack();
    if (stack.empty()) StartStep();
    UndoStep& step = stack.back();
    if (step.hasPlats) return;
    step.prevPlats = data.platforms;
    step.hasPlats = true;
}

// GoBack passes the four neighbours of a cell without checking them, so those beyond the edge are
// dropped here.
void Undo::RefreshGround(int x, int y) {
    if (!editor || !LevelEditor::InGridBounds(x, y)) return;
    editor->RefreshGround(x, y, 0);
    editor->RefreshGround(x, y, 3);
}

void Undo::GoBack(LevelData& data) {
    auto& stack = Stack();
    // A step that changes nothing is dropped and the one before it taken back instead.
    while (!stack.empty()) {
        UndoStep step = std::move(stack.back());
        stack.pop_back();
        bool changed = false;
        // The start cell belongs to the main area: a sub-area step never moves it.
        if (editor && editor->main && step.startPoint != editor->startPoint) {
            editor->startPoint = step.startPoint;
            if (editor->mainData) editor->mainData->startPos = step.startPoint;
            changed = true;
        }
        if (step.hasCells) {
            for (auto& [key, cell] : step.cells) {
                const int x = static_cast<int>(key / 256), y = static_cast<int>(key % 256);
                int* layers = data.Cell(x, y);
                for (int i = 0; i < LevelData::kLayers; ++i)
                    if (layers[i] != cell.block[static_cast<std::size_t>(i)]) {
                        layers[i] = cell.block[static_cast<std::size_t>(i)];
                        changed = true;
                    }
                RefreshGround(x, y);
                RefreshGround(x, y + 1);
                RefreshGround(x, y - 1);
                RefreshGround(x - 1, y);
                RefreshGround(x + 1, y);
                const Placement* now = data.Placement(x, y);
                // Compared before the restore, because SetPlacement replaces the current placement
                // and the move below empties the stored one.
                if ((now && !now->Equals(cell.placement ? &*cell.placement : nullptr)) || (!now && cell.placement)) changed = true;
                data.SetPlacement(x, y, cell.placement ? std::make_unique<Placement>(std::move(*cell.placement)) : nullptr);
            }
        }
        if (step.hasPlats) {
            // With equal counts, finding every current key with an equal record proves both sets
            // the same, so no second pass over the old records is needed.
            if (data.platforms.Count() != step.prevPlats.Count()) {
                changed = true;
            } else {
                for (const auto& [k, rec] : data.platforms) {
                    const Placement* old = step.prevPlats.Find(k);
                    if (!old || !rec.Equals(old)) {
                        changed = true;
                        break;
                    }
                }
            }
            data.platforms = std::move(step.prevPlats);
            if (editor) editor->platformData.Rebuild(data.platforms, true);
        }
        if (changed) {
            if (editor) editor->RenderFullScreen();
            return;
        }
    }
}
