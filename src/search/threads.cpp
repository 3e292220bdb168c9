// The parallel search: helper threads that search the same root as the main
// thread, sharing only the transposition table.
//
// Each helper waits for a root (a copy of the main thread's position, the
// root list and the settings), searches it with its own search record
// (tsearch_thread: position, evaluation state, ordering tables, line, root
// state), and stops when the main thread's stop request is set.  What one
// thread stores in the table steers the others' move ordering and cut-offs,
// and so their searches diverge.  The threads also spread over the depths:
// in the strong search no thread searches a depth another has completed,
// and a helper leaves a depth that half the threads are on for the next
// one (iteration_depth); in the classic search the odd-numbered helpers
// start one ply deeper.  A fixed-depth search ends as soon as any thread
// has completed its depth (note_iteration).  The main thread alone
// keeps time, reads input, prints, consults the books and the learning
// file, and plays the move: the helpers run with the quiet host, no
// thinking output, no learning and no log, and never run the node checks.
//
// At the end the main thread chooses the line of the thread with the
// deepest completed iteration (its own on a tie, else the better score),
// and shows the depth that line was searched to.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"
#include "search/strong.h"

namespace {

// The main thread's search record, for the program's life.  Set up before
// main() runs, on the main thread, so that it holds that thread's position.
tsearch_thread main_record{game, thread_eval_state()};

// One helper thread and what it hands back after a search.  Written by the
// helper while it searches, read by the main thread only after the helper
// has reported that it is done (under the pool's lock).
struct thelper {
    pthread_t thread;
    int32_t index;           // 1, 2, ...
    tstrong_thread *strong;  // its strong-search record (allocated with the helper)
    tsearch_thread *record;  // its search record (on its own stack, set before it takes a job)
    tcompleted result;       // its deepest completed iteration
    uint64_t nodes;          // nodes it searched
    uint32_t seen;           // the last job it took (set at its start, by the creator)
    uint32_t cleared;        // the clear_search_state() calls its tables have seen
};

// The root a search hands to the helpers.  Written by the main thread under
// the lock before it raises the job number; read by the helpers after they
// have seen the new number under the lock, while the main thread leaves it
// alone until every helper is done.
struct tjob {
    tposition root;
    tsettings settings;
    tmove list[max_moves];
    int32_t count;
    int32_t root_score;
    uint32_t clear_number;  // clear_search_state() calls so far
    int32_t threads;        // the threads of this search, the main one with them
    int32_t end_depth;      // a fixed-depth search ends when a thread completes this; 0 never
    int32_t ply;            // one ply in the search's depth units (1 strong, 100 classic)
};

// How far the threads of the current search have got, so that they spread
// over the depths instead of all searching the same one: the deepest
// iteration any thread has completed, and how many threads are searching
// each depth now (in plies).  Reset by the main thread before the helpers
// start, then read and written by every thread while they search; the
// figures only steer which depth a thread takes next, so relaxed atomics
// suffice.
constexpr int32_t tracked_depths = 64;
std::atomic<int32_t> deepest_done{0};
std::atomic<int32_t> on_depth[tracked_depths];
// Set by the helper that ended a fixed-depth search at its depth, so that
// the main thread gives back no stop request afterwards, as a search that
// reached its depth on one thread would.
std::atomic<bool> ended_at_depth{false};

// The pool: shared by the main thread and the helpers, guarded by `lock`.
// (POSIX objects with static initializers: nothing to destroy at exit,
// when the helpers may still be waiting on them.)
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t wake = PTHREAD_COND_INITIALIZER;  // a new job, or the pool shrinks
pthread_cond_t done = PTHREAD_COND_INITIALIZER;  // a helper finished its job
tjob job;
uint32_t job_number = 0;
int32_t running = 0;       // helpers still searching the current job
int32_t live = 0;          // helpers started (threads - 1)
int32_t keep_helpers = 0;  // helpers with an index above this leave
thelper *helpers[max_search_threads];
// Written by the main thread between searches, read by it alone.
int32_t threads_wanted = 1;
bool helpers_searching = false;
uint64_t last_helper_nodes = 0;
// clear_search_state() calls, so that helpers empty their own tables too.
uint32_t clears = 0;

void helper_search(thelper &h, uint32_t &cleared) {
    tsearch_thread &t = *h.record;
    t.pos = job.root;
    settings = job.settings;
    // The main thread's alone: output, learning, the log, the books and
    // the input.
    settings.post = 0;
    settings.learn = 0;
    settings.book = 0;
    settings.log = nullptr;
    t.root_score = job.root_score;
    if (cleared != job.clear_number) {
        cleared = job.clear_number;
        memset(t.pv, 0, sizeof t.pv);
        clear_ordering(t);
        strong_clear_thread(t);
    }
    // The clock and the input are the main thread's: the node checks
    // never come due here.
    t.node_check_base = 0;
    t.node_check_gap = ~0ull;
    t.nodes = 0;
    clear_eval_caches(t.es);
    tmove *list = t.root_list;
    memcpy(list, job.list, sizeof(tmove) * static_cast<size_t>(job.count));
    t.completed_iteration = tcompleted{};
    t.own_depth = 0;
    iterate_root(t, list, job.count);
    h.result = t.completed_iteration;
    h.nodes = t.nodes;
}

void *helper_main(void *arg) {
    thelper &h = *static_cast<thelper *>(arg);
    // This thread's record: its own position (this thread's `game`), its
    // own evaluation state and the quiet host.
    tsearch_thread record{game, thread_eval_state()};
    record.helper = true;
    record.helper_index = h.index;
    h.record = &record;
    alloc_eval_cache(record.es);
    strong_use_thread(record, h.strong);
    pthread_mutex_lock(&lock);
    for (;;) {
        while (h.index <= keep_helpers && job_number == h.seen)
            pthread_cond_wait(&wake, &lock);
        if (h.index > keep_helpers)
            break;
        h.seen = job_number;
        pthread_mutex_unlock(&lock);
        helper_search(h, h.cleared);
        pthread_mutex_lock(&lock);
        if (--running == 0)
            pthread_cond_broadcast(&done);
    }
    pthread_mutex_unlock(&lock);
    free_eval_cache(record.es);
    return nullptr;
}

// Start or end helpers until there are n - 1; between searches only.
bool resize_pool(int32_t n) {
    const int32_t want = n - 1;
    if (want < live) {
        pthread_mutex_lock(&lock);
        keep_helpers = want;
        pthread_cond_broadcast(&wake);
        pthread_mutex_unlock(&lock);
        for (int32_t i = want; i < live; i++) {
            pthread_join(helpers[i]->thread, nullptr);
            delete helpers[i]->strong;
            delete helpers[i];
            helpers[i] = nullptr;
        }
        live = want;
        return true;
    }
    pthread_mutex_lock(&lock);
    keep_helpers = want;
    while (live < want) {
        auto *h = new thelper{};
        h->index = live + 1;
        h->seen = job_number;
        h->cleared = clears;
        h->strong = new tstrong_thread;
        // Room for the thread's records (the evaluation's tables are large)
        // and a deep recursion.
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 64u << 20);
        const int err = pthread_create(&h->thread, &attr, helper_main, h);
        pthread_attr_destroy(&attr);
        if (err != 0) {
            delete h->strong;
            delete h;
            keep_helpers = live;
            pthread_mutex_unlock(&lock);
            return false;
        }
        helpers[live++] = h;
    }
    pthread_mutex_unlock(&lock);
    return true;
}

}  // namespace

tsearch_thread &main_search_thread() {
    return main_record;
}

int32_t processor_count() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1)
        return 1;
    return n > max_search_threads ? max_search_threads : static_cast<int32_t>(n);
}

int32_t search_threads() {
    return threads_wanted;
}

bool set_search_threads(int32_t n) {
    if (n < 1 || n > processor_count())
        return false;
    if (!resize_pool(n)) {
        threads_wanted = live + 1;
        return false;
    }
    threads_wanted = n;
    return true;
}

void note_search_cleared() {
    clears++;
}

void start_helpers(const tmove *list, int count) {
    if (threads_wanted <= 1 || live == 0)
        return;
    pthread_mutex_lock(&lock);
    {
        job.root = main_record.pos;
        job.root.ply = 0;
        job.settings = settings;
        memcpy(job.list, list, sizeof(tmove) * static_cast<size_t>(count));
        job.count = count;
        job.root_score = main_record.root_score;
        job.clear_number = clears;
        job.threads = live + 1;
        job.ply = search_kind == search_strong && settings.easy == 0 ? 1 : 100;
        job.end_depth = 0;
        if (settings.time_mode == 3 && settings.analyze == 0 && settings.ponder < 2) {
            // Where the main thread would stop on its own: the strong search
            // after the iteration of the depth limit, the classic one (whose
            // depths run 2.9, 3.9, ... plies) once the next would reach it.
            if (job.ply == 1)
                job.end_depth =
                    settings.depth_limit / 100 < strong_max_depth ? settings.depth_limit / 100 : strong_max_depth;
            else
                job.end_depth = settings.depth_limit - 100;
        }
        deepest_done.store(0, std::memory_order_relaxed);
        ended_at_depth.store(false, std::memory_order_relaxed);
        for (std::atomic<int32_t> &n : on_depth)
            n.store(0, std::memory_order_relaxed);
        main_record.own_depth = 0;
        running = live;
        job_number++;
    }
    helpers_searching = true;
    pthread_cond_broadcast(&wake);
    pthread_mutex_unlock(&lock);
}

void finish_helpers() {
    // A search without helpers has no helper nodes.
    last_helper_nodes = 0;
    if (!helpers_searching)
        return;
    helpers_searching = false;
    // The helpers stop at the stop request: set it (to play, which is what
    // the main thread does now) until they are done, then give it back.
    int32_t request = abort_search.load();
    if (request == search_stop_play && ended_at_depth.load(std::memory_order_relaxed))
        request = search_go_on;
    abort_search = search_stop_play;
    pthread_mutex_lock(&lock);
    while (running != 0)
        pthread_cond_wait(&done, &lock);
    pthread_mutex_unlock(&lock);
    abort_search = request;
    last_helper_nodes = 0;
    tsearch_thread &t = main_record;
    const tcompleted *best = &t.completed_iteration;
    for (int32_t i = 0; i < live; i++) {
        const tcompleted &r = helpers[i]->result;
        last_helper_nodes += helpers[i]->nodes;
        if (r.depth > best->depth || (r.depth == best->depth && r.depth > 0 && r.score > best->score))
            best = &r;
    }
    if (best != &t.completed_iteration && best->line[0].from != 0) {
        int k = 0;
        for (; k < pv_size - 1 && best->line[k].from != 0; k++)
            t.pv[0][k] = best->line[k];
        t.pv[0][k].from = 0;
        t.pv[0][0].value = static_cast<int16_t>(best->score);
        // The depth shown with the line is the one it was searched to (the
        // classic search's depths of 2.9, 3.9, ... plies show as 3, 4, ...).
        const int32_t shown = job.ply == 1 ? best->depth : (best->depth + 10) / 100;
        if (shown > t.iteration)
            t.iteration = shown;
    }
}

uint64_t helper_nodes() {
    return last_helper_nodes;
}

int32_t iteration_depth(tsearch_thread &t, int32_t depth) {
    // At one thread the depths follow one another as they always have.
    if (!t.helper && !helpers_searching)
        return depth;
    const int32_t ply = job.ply;
    if (t.own_depth > 0)
        on_depth[t.own_depth].fetch_sub(1, std::memory_order_relaxed);
    // A depth another thread has completed is in the table already: go on
    // from the one after it (the main thread once it has a move of its
    // own).
    const int32_t done = deepest_done.load(std::memory_order_relaxed);
    if (depth <= done && (t.helper || t.completed_iteration.depth > 0))
        depth = done + ply;
    // A helper leaves a depth that half the threads are on to the others
    // and takes the next: at each depth about half the threads search it
    // and half one ply deeper.
    if (t.helper)
        while (depth / ply + 1 < tracked_depths &&
               2 * on_depth[depth / ply].load(std::memory_order_relaxed) >= job.threads)
            depth += ply;
    // No deeper than the strong search's last iteration.
    if (ply == 1 && depth > strong_max_depth)
        depth = strong_max_depth;
    t.own_depth = depth / ply < tracked_depths ? depth / ply : 0;
    if (t.own_depth > 0)
        on_depth[t.own_depth].fetch_add(1, std::memory_order_relaxed);
    return depth;
}

void note_iteration(tsearch_thread &t, int32_t depth, int32_t score) {
    if (t.helper || helpers_searching) {
        int32_t done = deepest_done.load(std::memory_order_relaxed);
        while (depth > done && !deepest_done.compare_exchange_weak(done, depth, std::memory_order_relaxed)) {
        }
        // A fixed-depth search has its answer once any thread has completed
        // the depth: the helper asks the main thread to stop and play (unless
        // a stop is already asked for, which keeps its own meaning).
        if (t.helper && job.end_depth > 0 && depth >= job.end_depth) {
            int32_t none = search_go_on;
            if (abort_search.compare_exchange_strong(none, search_stop_play))
                ended_at_depth.store(true, std::memory_order_relaxed);
        }
    }
    tcompleted &c = t.completed_iteration;
    c.depth = depth;
    c.score = score;
    int k = 0;
    for (; k < pv_size - 1 && t.pv[0][k].from != 0; k++)
        c.line[k] = t.pv[0][k];
    c.line[k].from = 0;
}
