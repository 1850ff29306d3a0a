// Gates: their truth tables, and every gate with every pair of inputs in one level.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/LogicGate.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// Pins the gate logic on its own, then checks it inside a running level. The table test fixes what
// LogicGate::Evaluate returns, so the level test can take its expected values from Evaluate and
// test the wiring around it. That test builds map text and placements, opens them through the
// PowerTest fixture, runs frames while power spreads, then compares each gate's output and the
// wire it feeds. The last test creates a NOT gate in an open level, so that its frames can be
// counted from the first.
TEST(LogicGateTable, TruthTables) {
    const struct {
        LogicType type;
        bool out[4];  // for (left, right) = (0,0) (0,1) (1,0) (1,1)
    } tables[] = {
        {LogicType::And, {false, false, false, true}},
        {LogicType::Or, {false, true, true, true}},
        {LogicType::Not, {true, true, false, false}},
        {LogicType::Xor, {false, true, true, false}},
    };
    for (const auto& t : tables)
        for (int i = 0; i < 4; ++i) {
            // Starts as the opposite of the expected value, here and before the unknown type
            // below, so Evaluate has to write the flag in both cases.
            bool known = false;
            EXPECT_EQ(LogicGate::Evaluate(t.type, i >= 2, i % 2 == 1, known), t.out[i]) << static_cast<int>(t.type) << " " << i;
            EXPECT_TRUE(known);
        }
    bool known = true;
    LogicGate::Evaluate(static_cast<LogicType>(7), true, true, known);
    EXPECT_FALSE(known);
}

class LogicGateTest : public PowerTest {};

// Columns: AND, OR, XOR, NOT; rows: which inputs have a battery behind their wire. A gate
// at (x, y) reads the wires at x - 1 and x + 1; AND, OR and XOR power the wire above,
// NOT the wire on its right.
TEST_F(LogicGateTest, EveryGateWithEveryPairOfInputsInPlay) {
    const int items[4] = {89, 90, 153, 152};
    const LogicType types[4] = {LogicType::And, LogicType::Or, LogicType::Xor, LogicType::Not};
    std::string rows[12];
    for (auto& r : rows) r = std::string(26, '.');
    std::string places;
    for (int col = 0; col < 4; ++col)
        for (int combo = 0; combo < 4; ++combo) {
            // The spacing leaves a free cell between neighbouring circuits. For example, col 2 and
            // combo 3 give the XOR gate at (14, 10), with batteries at (12, 10) and (16, 10).
            const int x = 2 + col * 6, y = 1 + combo * 3;
            const bool left = combo >= 2, right = combo % 2 == 1;
            // Text rows run from top to bottom: y = 1 is rows[11], and the wire above it is in
            // rows[10].
            std::string& row = rows[11 - (y - 1)];
            std::string& above = rows[11 - y];
            row[static_cast<std::size_t>(x - 1)] = 'w';
            if (types[col] == LogicType::Not) row[static_cast<std::size_t>(x + 1)] = 'w';
            else {
                row[static_cast<std::size_t>(x + 1)] = 'w';
                above[static_cast<std::size_t>(x)] = 'w';
            }
            places += "place " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(items[col]) + "\n";
            if (left) places += "place " + std::to_string(x - 2) + " " + std::to_string(y) + " 84\n";
            // A NOT gate's output wire is at x + 1, so a battery at x + 2 would light it whatever
            // the gate does.
            if (right && types[col] != LogicType::Not) places += "place " + std::to_string(x + 2) + " " + std::to_string(y) + " 84\n";
        }
    std::string map = "map 0 1\n";
    for (const auto& r : rows) map += r + "\n";
    map += "end\nmap 0 0\n##########################\nend\nstart 13 5\n";
    ASSERT_TRUE(OpenLevel(map + places));
    Frames(40);
    for (int col = 0; col < 4; ++col)
        for (int combo = 0; combo < 4; ++combo) {
            const int x = 2 + col * 6, y = 1 + combo * 3;
            const bool left = combo >= 2, right = combo % 2 == 1 && types[col] != LogicType::Not;
            bool known = false;
            const bool expected = LogicGate::Evaluate(types[col], left, right, known);
            auto* gate = Device<LogicGate>(x, y);
            ASSERT_NE(gate, nullptr) << col << "," << combo;
            EXPECT_EQ(gate->output->canPower, expected) << col << "," << combo;
            const bool lit = types[col] == LogicType::Not ? Lit(x + 1, y) : Lit(x, y + 1);
            EXPECT_EQ(lit, expected) << "output wire of " << col << "," << combo;
        }

    // Both inputs of the XOR gate coming on: its output goes off and its wire darkens in
    // that same frame.
    auto* xorGate = Device<LogicGate>(2 + 2 * 6, 1 + 2 * 3);  // left only: on
    ASSERT_TRUE(xorGate && xorGate->output->canPower);
    // Combo 2 has no battery on the right, so the test switches that input on by hand.
    xorGate->rightInput->triggerPower = true;
    const int frames = FramesUntil([&] { return !xorGate->output->canPower; }, 5);
    EXPECT_GT(frames, 0);
    EXPECT_FALSE(Lit(2 + 2 * 6, 1 + 2 * 3 + 1)) << "dark in the frame the output went off";
}

TEST_F(LogicGateTest, ANotGateWithoutInputPowersAfterItsStartDelay) {
    ASSERT_TRUE(OpenLevel("map 0 0\n..........@\n##########################\nend\n"));
    // Placed after the level has opened and before any frame runs, so the count below starts at
    // the gate's first frame.
    pm().levelData->SetPlacement(3, 1, std::make_unique<Placement>());
    const_cast<Placement*>(pm().levelData->Placement(3, 1))->type = 152;
    pr().PlaceObject(3, 1);
    auto* gate = Device<LogicGate>(3, 1);
    ASSERT_NE(gate, nullptr);
    const int delay = gate->startDelay;
    EXPECT_GT(delay, 0);
    const int frames = FramesUntil([&] { return gate->output->canPower; }, 10);
    // With a delay of 3 the output would come on in frame 4. A delay above 9 would pass the limit
    // of 10 frames and give -1.
    EXPECT_EQ(frames, delay + 1);
}

} // namespace
