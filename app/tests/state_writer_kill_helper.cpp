// A child process for the kill test: numbered edits of one line of a
// worksheet, each handed to the state writer as the window hands it, and each
// number printed once the writer holds it. It runs until it is killed.
#include "app/state/state_record.h"
#include "app/state/state_writer.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace app;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: state_writer_kill_helper <store> <milliseconds between edits>\n");
        return 2;
    }
    SettingsStore store;
    if (store.open(argv[1]) == StoreOpenResult::Failed) return 1;
    RandomIdSource ids;
    StateRecord record = readStateRecord(store.get(kStateKey).value_or(""), {}, ids);
    // A worksheet of ordinary size; the edits go to its first line, "n = <number>".
    while (record.lines.size() < 40)
        record.lines.push_back(LineRecord{
            ids.newId(), "y = " + std::to_string(record.lines.size()) + " sin(x)", {}, {}, {}, {}, {}});
    long long number = 0;
    std::sscanf(record.lines.front().source.c_str(), "n = %lld", &number);

    StateWriter writer(store);
    const std::chrono::milliseconds pause(std::stoi(argv[2]));
    for (;;) {
        record.lines.front().source = "n = " + std::to_string(++number);
        writer.schedule(kStateKey, writeStateRecord(record));
        std::printf("%lld\n", number);
        std::fflush(stdout);
        std::this_thread::sleep_for(pause);
    }
}
