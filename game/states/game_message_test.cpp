/*
 * Tests the message lists and the car-force record pool. The list tests check the drain order,
 * that a message posted during a drain waits for the next handle, that an empty pointer is
 * refused, that each type's getter returns one list, and that releasing the HUD status list
 * empties it. The pool tests check that records are handed out in address order until none are
 * left, that a released message is destroyed in place and its record is the next one taken, and
 * that a pointer from outside the pool is refused.
 */
#include "game/states/car_force_message_pool.h"
#include "game/states/race_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Named : GameMessage {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
};

// The queue is opened on the whole list, so its snapshot holds every posted message; popping stops
// at the first empty pointer, which Pop returns once the snapshot is empty.
std::vector<std::string> DrainNames(PendingList<Named>& list)
{
    std::vector<std::string> names;
    MessageQueue<Named> queue(list);
    while (auto message = queue.Pop())
        names.push_back(message->name);
    return names;
}

TEST(MessageQueue, DrainTakesTheFirstThenMovesTheLastIntoItsPlace)
{
    // Trace for A, B, C: Pop takes A and moves C to the front, then takes C, then B, giving A, C,
    // B. With two messages the order is unchanged.
    const struct {
        std::vector<std::string> posted;
        std::vector<std::string> drained;
    } cases[] = {
        {{"A", "B"}, {"A", "B"}},
        {{"A", "B", "C"}, {"A", "C", "B"}},
        {{"A", "B", "C", "D"}, {"A", "D", "C", "B"}},
    };
    for (const auto& c : cases) {
        PendingList<Named> list;
        for (const std::string& name : c.posted)
            PostMessage(list, std::make_shared<Named>(name));
        EXPECT_EQ(DrainNames(list), c.drained);
        // Each pop also removes its message from the pending list, so a full drain leaves the list
        // empty.
        EXPECT_TRUE(list.empty());
    }
}

TEST(MessageQueue, MessagePostedWhileDrainingWaitsForTheNextDrain)
{
    PendingList<Named> list;
    PostMessage(list, std::make_shared<Named>("A"));
    MessageQueue<Named> queue(list);
    // This message is posted after the snapshot was taken, so the second Pop returns empty and
    // only the next drain sees it.
    queue.Post(std::make_shared<Named>("late"));
    EXPECT_EQ(queue.Pop()->name, "A");
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(DrainNames(list), std::vector<std::string>{"late"});
}

TEST(MessageQueue, PostingAnEmptyPointerIsRefused)
{
    PendingList<Named> list;
    EXPECT_FALSE(PostMessage(list, std::shared_ptr<Named>()));
    EXPECT_TRUE(list.empty());
}

TEST(MessageQueue, GettersReturnOneListPerType)
{
    // The getter returns a function-local static, so two calls give the same address.
    EXPECT_EQ(&GetHotSpotMessageQueue(), &GetHotSpotMessageQueue());
    PostMessage(GetCarDeleteMessageQueue(), std::make_shared<CarDeleteMessage>(7u));
    auto queue = OpenCarDeleteMessageQueue();
    EXPECT_EQ(queue.Pop()->carId, 7u);
    // Popping from the opened queue also removed the message from the shared list.
    EXPECT_TRUE(GetCarDeleteMessageQueue().empty());
}

TEST(MessageQueue, TheHudStatusListReleasedByTheHudComesBackEmpty)
{
    auto queue = MessageQueue(GetHudStatusDisplayMessageQueue());
    EXPECT_TRUE(queue.Post(std::make_shared<HudStatusDisplayMessage>(u"S_FINISHED")));
    EXPECT_FALSE(queue.Post(nullptr));
    EXPECT_EQ(GetHudStatusDisplayMessageQueue().size(), 1u);
    auto reader = OpenHudStatusDisplayMessageQueue();
    EXPECT_EQ(reader.Pop()->text, u"S_FINISHED");
    PostMessage(GetHudStatusDisplayMessageQueue(), std::make_shared<HudStatusDisplayMessage>(u"left over"));
    // The message posted after the reader was opened is still pending, and releasing the list
    // drops it.
    ReleaseHudStatusDisplayMessageQueue();
    EXPECT_TRUE(GetHudStatusDisplayMessageQueue().empty());
}

// Counts its destructor calls through the given int, so a test can see whether the pool destroyed
// it.
struct Counted : GameMessage {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
};

TEST(CarForceMessagePool, RecordZeroFirstAndNoRecordPastTheLast)
{
    CarForceMessagePool pool;
    std::vector<void*> taken;
    for (uint32_t i = 0; i < CarForceMessagePool::kRecordCount; ++i)
        taken.push_back(pool.Take());
    // Records are taken in address order, record 0 first, each kRecordSize bytes after the
    // previous one.
    EXPECT_EQ(static_cast<std::byte*>(taken[1]) - static_cast<std::byte*>(taken[0]),
              ptrdiff_t(CarForceMessagePool::kRecordSize));
    EXPECT_EQ(pool.Take(), nullptr) << "the 513th record is never taken";
    EXPECT_EQ(pool.FreeCount(), 0u);

    int destroyed = 0;
    // The message is built in record 5 with placement new, because the pool only takes back
    // pointers into its own records.
    GameMessage* message = new (taken[5]) Counted(&destroyed);
    EXPECT_TRUE(pool.Release(message));
    EXPECT_EQ(destroyed, 1) << "the message is destroyed in its record";
    EXPECT_EQ(pool.Take(), taken[5]) << "a released record is the next one taken";
}

TEST(CarForceMessagePool, ForeignPointerIsNotTakenBack)
{
    CarForceMessagePool pool;
    int destroyed = 0;
    Counted outside(&destroyed);
    // A stack object and null are both refused; neither is destroyed and the free count stays
    // full.
    EXPECT_FALSE(pool.Release(&outside));
    EXPECT_FALSE(pool.Release(nullptr));
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(pool.FreeCount(), CarForceMessagePool::kRecordCount);
}

}  // namespace
