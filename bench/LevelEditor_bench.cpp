// The editor's lazy drawing and strokes over full levels: one frame of scrolling across
// the whole grid at the fastest zoom-out (the drawn window follows the view), and one
// stroke of the ground tool through a dense level, with the memory its undo step keeps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Undo.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "scenes/EditorScenario.h"

namespace {

using namespace kvx;

struct Session {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvx-editor-bench-" + std::to_string(::getpid()));
    std::unique_ptr<scenes::EditorScenario> s;

    // fill: share of cells holding blocks, ground and fluid (0 empty, 1 every cell)
    explicit Session(double fill) {
        std::filesystem::remove_all(folder);
        GameVar::onlyPlay = false;
        GameVar::levelNumber = -1;
        GameVar::autoLoadPath.clear();
        s = std::make_unique<scenes::EditorScenario>(scenes::PlayEngineOptions{1280, 720, false}, folder);
        s->Open(-1);
        LevelEditor& e = *s->editor();
        const int every = fill <= 0 ? 0 : static_cast<int>(1.0 / fill);
        for (int x = 0; x < 250; ++x)
            for (int y = 0; y < 250; ++y) {
                if (every == 0 || (x * 251 + y) % every != 0) continue;
                int* c = e.mainData->Cell(x, y);
                c[0] = (x / 7 + y / 5) % 2 ? 2 : 0;
                c[3] = 4;
                if (y % 13 == 0) c[8] = 121;
                if (x % 17 == 0 && y % 11 == 0 && !e.mainData->Placement(x, y))
                    e.mainData->SetPlacement(x, y, std::make_unique<Placement>(GameVar::GetItem(110)->GetDefaultPlacement()));
            }
        for (int x = 0; x < 250; ++x)
            for (int y = 0; y < 250; ++y) e.RefreshGround(x, y, 0);
        e.Zoom(-20);
        e.RenderFullScreen();
    }
    ~Session() {
        s.reset();
        std::filesystem::remove_all(folder);
    }
};

// One frame of a scroll at the keys' speed at depth -20 (40 cells a second at 60 frames a
// second), sweeping the grid corner to corner and back.
void BM_ScrollFrame(benchmark::State& state) {
    Session session(static_cast<double>(state.range(0)) / 100.0);
    LevelEditor& e = *session.s->editor();
    const float step = 40.0f / 60.0f;
    Vector3 dir{-step, -step * 0.6f, 0};
    for (auto _ : state) {
        state.PauseTiming();
        session.s->RunFrames(1);  // the frame's end takes away the proxies that left
        state.ResumeTiming();
        const Vector3 before = e.mainGrid->position();
        e.mainGrid->SetPosition(before + dir);
        e.CheckScreenBounds();
        if (e.mainGrid->position() == before) dir = -dir;  // the far corner: turn back
        e.UpdateDrawnWindow();
    }
    state.SetLabel(std::to_string(state.range(0)) + "% full");
}
BENCHMARK(BM_ScrollFrame)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// A stroke of the ground tool over 40 cells of a dense level: the drawing of every frame
// of the press, and the size of the undo step it leaves.
void BM_GroundStroke(benchmark::State& state) {
    Session session(1.0);
    LevelEditor& e = *session.s->editor();
    std::size_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.undo->StartStep();
        for (int x = 20; x < 60; ++x) e.mainData->Cell(x, 30)[0] = -1;  // room to paint
        e.SelectItem(0);
        e.mainGrid->SetPosition(e.gridZero[1]);
        e.CheckScreenBounds();
        e.RenderFullScreen();
        session.s->RunFrames(1);  // the frame's end takes the old proxies away
        state.ResumeTiming();
        for (int x = 20; x < 60; ++x) {
            e.touchPos = session.s->CellToScreen({x, 30});
            e.firstTouchFrame = x == 20;
            e.UseTool();
        }
        cells = e.undo->mainStack.back().cells.size();
    }
    state.counters["undo_cells"] = static_cast<double>(cells);
    state.counters["undo_bytes"] = static_cast<double>(cells * (sizeof(UndoCell) + 48));
}
BENCHMARK(BM_GroundStroke)->Unit(benchmark::kMicrosecond);

} // namespace

// Opening "Editor Scene" on a new level: the scene with its palette of every catalogue
// item, the property menu and the settings menus, up to the first drawn frame.
void BM_OpenEditor(benchmark::State& state) {
    Session session(0);
    for (auto _ : state) {
        session.s->Open(-1);
        benchmark::DoNotOptimize(session.s->editor());
    }
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond);

// One paste of a full 19 x 19 clipboard into a dense level: the writes, the redraw of the
// view and the re-tiling of the pasted rectangle.
void BM_PasteFull(benchmark::State& state) {
    Session session(1.0);
    LevelEditor& e = *session.s->editor();
    e.mainGrid->SetPosition(e.gridZero[1]);
    e.CheckScreenBounds();
    e.RenderFullScreen();
    e.cPos1 = {2, 2};
    e.cPos2 = {20, 20};
    e.CopyData();
    int x = 5;
    for (auto _ : state) {
        e.pastePos = {x, 4};
        e.PasteData();
        x = x == 5 ? 6 : 5;
        state.PauseTiming();
        session.s->RunFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteFull)->Unit(benchmark::kMillisecond);
