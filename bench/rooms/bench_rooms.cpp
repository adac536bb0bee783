// Keeping the rooms as a frame feels it: both rooms full (60 items each of the game's own art,
// scaled, turned, mirrored and coloured), the write that falls due while they change as the frame
// makes it (the kept looks read, the texts of the rooms' file and of their history, 50 steps, made
// and handed to the writing thread) against one full-frame copy of a 1280 x 768 ARGB picture
// measured in the same run. Beside it, what the writing thread does with the rooms' text (the
// atomic replacement, flushed to the disk), and what a start does to read both rooms and their
// history back; those two have no goal.
#include <benchmark/benchmark.h>

#include "../MedianReporter.h"

#include <cstdio>
#include <memory>

#include "Settings.h"
#include "game/BasicMC.h"
#include "game/GameClasses.h"
#include "game/Room.h"
#include "game/RoomFile.h"
#include "game/RoomKeeper.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/media/BitmapData.h"
#include "platform/storage/Files.h"
#include "platform/storage/TempStorage.h"

using namespace platform;

namespace {

constexpr int kItemsPerRoom = 60;

struct FullRooms {
    Context ctx;
    TempStorage storage;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> layer1 = std::make_shared<Sprite>(), layer2 = std::make_shared<Sprite>();
    game::Room* room1 = nullptr;
    game::Room* room2 = nullptr;
    std::unique_ptr<game::RoomKeeper> keeper;
    std::string text;

    FullRooms() {
        ctx.set<Stage>(stage);
        game::registerGameClasses();
        Library::current().load(settings::kAssetsDir);
        room1 = &game::Room::attach(1, "Mc1", layer1);
        room2 = &game::Room::attach(2, "Mc2", layer2);
        keeper = std::make_unique<game::RoomKeeper>();
        keeper->load();
        for (auto* room : {room1, room2}) {
            std::vector<game::ItemLook> looks;
            for (int i = 0; i < kItemsPerRoom; ++i) {
                double s = 0.55 + 0.013 * i;
                looks.push_back({1 + (i * 7) % 58, -560 + (i % 10) * 117.3, -330 + (i / 10) * 101.7, i % 5 ? s : -s,
                                 s * 1.05, (i % 9) * 6.0 - 24, i % 3 ? 0u : 0xFF8800u + std::uint32_t(i)});
            }
            room->restore(looks);
        }
        text = game::RoomFile::encode({{1, "Mc1", room1->looks()}, {2, "Mc2", room2->looks()}});
    }
    // A change of a room, as a turn button makes it.
    void change(int i) {
        auto item = std::dynamic_pointer_cast<game::BasicMC>(layer1->getChildAt(i % kItemsPerRoom));
        room1->change(game::RoomChange::Turned, item, [](game::BasicMC& m) { m.setRotation(m.rotation() + 6); });
    }
};

FullRooms* g_rooms = nullptr;

void BM_SaveOnFrame(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_rooms->keeper->finish();  // the writing thread idle, as it is between writes a second apart
        g_rooms->change(i++);
        state.ResumeTiming();
        g_rooms->keeper->saveNow();
    }
    g_rooms->keeper->finish();
}

void BM_FileWrite(benchmark::State& state) {
    // Beside the rooms' file, which stays the one the keeper wrote with its history.
    auto path = game::RoomFile::path()->replace_filename("rooms-write.txt");
    for (auto _ : state) benchmark::DoNotOptimize(writeFile(path, g_rooms->text));
}

void BM_ReadAtStart(benchmark::State& state) {
    for (auto _ : state) {
        game::RoomKeeper keeper;
        keeper.load();
        benchmark::DoNotOptimize(g_rooms->room1->looks().size());
    }
}

void BM_FullFrameCopy(benchmark::State& state) {
    BitmapData src(1280, 768, true, 0x80FF8800), dst(1280, 768, true, 0);
    for (auto _ : state) {
        dst.copyPixels(src, src.rect(), {0, 0});
        benchmark::DoNotOptimize(dst.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    FullRooms rooms;
    g_rooms = &rooms;
    writeFile(*game::RoomFile::path(), rooms.text);
    using Bench = void (*)(benchmark::State&);
    const std::pair<const char*, Bench> benches[] = {{"save_on_frame", BM_SaveOnFrame}, {"file_write", BM_FileWrite},
                                                     {"read_at_start", BM_ReadAtStart}, {"full_frame_copy", BM_FullFrameCopy}};
    for (auto [name, fn] : benches) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
        // Each timed write waits, untimed, for the one before it to reach the disk: a fixed count
        // keeps the run short.
        if (fn == BM_SaveOnFrame) b->Iterations(200);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("rooms: %d items each, a file of %zu bytes\n", kItemsPerRoom, rooms.text.size());
    double copy = reporter.medians["full_frame_copy"];
    if (copy > 0) {
        std::printf("figure rooms_save_on_frame_vs_copy %.3f goal 1\n", reporter.medians["save_on_frame"] / copy);
        std::printf("figure rooms_file_write_vs_copy %.1f goal -\n", reporter.medians["file_write"] / copy);
        std::printf("figure rooms_read_at_start_vs_copy %.1f goal -\n", reporter.medians["read_at_start"] / copy);
    }
    return 0;
}
