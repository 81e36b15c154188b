#include <functional>

#include "tests/main/core/core_fixture.h"

namespace {

using namespace coretest;

std::string g_trace;

// A task that logs its name when it moves and runs an optional action.
struct Probe : QeTask {
  Probe(const char* n, QeParentTask* p = nullptr) : QeTask(p), name(n) {}
  ~Probe() override { g_trace += std::string("~") + name + " "; }
  int OnMove() override {
    g_trace += std::string(name) + " ";
    // A copy: the action may delete this task.
    if (auto act = action) act();
    return 0;
  }
  const char* name;
  std::function<void()> action;
};

struct ParentProbe : QeParentTask {
  explicit ParentProbe(const char* n) : name(n) {}
  ~ParentProbe() override { g_trace += std::string("~") + name + " "; }
  int OnMove() override {
    g_trace += std::string(name) + " ";
    return 0;
  }
  const char* name;
};

std::string pass() {
  g_trace.clear();
  QeTask::SysIdle();
  return g_trace;
}

TEST(Task, CreationOrderAndCreationDuringAPass) {
  runCore([] {
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");  // created outside a pass: goes to the front
    EXPECT_EQ(pass(), "b a ");
    Probe* c = nullptr;
    b->action = [&] {
      if (!c) c = new Probe("c");  // created by a running task: runs right after it
    };
    EXPECT_EQ(pass(), "b c a ");
    EXPECT_EQ(pass(), "b c a ");
    EXPECT_EQ(QeTask::current_execute, nullptr);
    EXPECT_EQ(c->GetPrev(), b);
    EXPECT_EQ(b->GetPrev(), nullptr);
    delete a;
    delete b;
    delete c;
    EXPECT_EQ(QeTask::top, nullptr);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

TEST(Task, DeletionDuringAPass) {
  runCore([] {
    Probe* c = new Probe("c");
    Probe* b = new Probe("b");
    Probe* a = new Probe("a");
    a->action = [&] { delete a; };  // deletes itself: the pass goes on
    EXPECT_EQ(pass(), "a ~a b c ");
    b->action = [&] {
      delete c;  // deletes the next task: the pass skips it
      c = nullptr;
    };
    EXPECT_EQ(pass(), "b ~c ");
    delete b;
    EXPECT_EQ(QeTask::top, nullptr);
  });
}

TEST(Task, SuspendAndResume) {
  runCore([] {
    Probe* c = new Probe("c");
    Probe* b = new Probe("b");
    Probe* a = new Probe("a");
    c->Suspend();
    c->Suspend();
    c->Resume();  // two suspensions, one resume: still suspended
    EXPECT_EQ(pass(), "a b ");
    c->Resume();  // outside a pass: to the front
    EXPECT_EQ(pass(), "c a b ");

    // Resumed by the running task: runs right after it in the same pass.
    b->Suspend();
    a->action = [&] { b->Resume(); };
    EXPECT_EQ(pass(), "c a b ");
    a->action = nullptr;

    // A task that suspends itself moves to the front; current_execute stays null for the
    // rest of its OnMove, so a task it creates then goes to the front too.
    Probe* d = nullptr;
    a->action = [&] {
      a->Suspend();
      EXPECT_EQ(QeTask::current_execute, nullptr);
      d = new Probe("d");
    };
    EXPECT_EQ(pass(), "c a b ");
    EXPECT_EQ(QeTask::top, d);
    EXPECT_EQ(d->next, a);
    a->action = nullptr;
    EXPECT_EQ(pass(), "d c b ");

    // More resumes than suspensions: the count goes negative and the task is skipped.
    d->Resume();
    EXPECT_EQ(d->suspend_cnt, -1);
    EXPECT_EQ(pass(), "c b ");
    d->Suspend();
    delete a;
    delete b;
    delete c;
    delete d;
    EXPECT_EQ(QeTask::top, nullptr);
  });
}

TEST(Task, ParentSuspendsResumesAndDeletesItsChildren) {
  runCore([] {
    ParentProbe* root = new ParentProbe("root");
    ParentProbe* mid = nullptr;
    {
      // A parent task that is itself the child of another: built by hand, as a parent task
      // is constructed without a parent.
      mid = new ParentProbe("mid");
      mid->parent = root;
      root->Link(mid);
    }
    Probe* leaf = new Probe("leaf", mid);
    Probe* kid = new Probe("kid", root);
    EXPECT_EQ(root->child, kid);  // newest first
    EXPECT_EQ(kid->brother, mid);
    EXPECT_EQ(pass(), "kid leaf mid root ");

    root->Suspend();  // direct children only: mid's own child keeps running
    EXPECT_EQ(kid->suspend_cnt, 1);
    EXPECT_EQ(mid->suspend_cnt, 1);
    EXPECT_EQ(leaf->suspend_cnt, 0);
    EXPECT_EQ(pass(), "leaf ");
    root->Resume();
    EXPECT_EQ(root->suspend_cnt, 0);
    EXPECT_EQ(pass(), "root mid kid leaf ");

    root->Unlink(leaf);  // not its child: nothing happens
    EXPECT_EQ(root->child, kid);

    // Deleting the parent deletes its children, and theirs.
    g_trace.clear();
    kid->action = nullptr;
    delete root;
    EXPECT_EQ(g_trace, "~root ~kid ~mid ~leaf ");
    EXPECT_EQ(QeTask::top, nullptr);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

// A task taken out of the list with Unlink and deleted later leaves the others listed.
TEST(Task, DeletingAnUnlinkedTaskKeepsTheList) {
  runCore([] {
    Probe* c = new Probe("c");
    Probe* b = new Probe("b");
    Probe* a = new Probe("a");
    b->Unlink();
    EXPECT_EQ(pass(), "a c ");
    delete b;
    EXPECT_EQ(pass(), "a c ");
    delete a;
    delete c;
    EXPECT_EQ(QeTask::top, nullptr);
  });
}

TEST(Task, ChildDeletedAloneLeavesItsParent) {
  runCore([] {
    ParentProbe* p = new ParentProbe("p");
    Probe* x = new Probe("x", p);
    Probe* y = new Probe("y", p);
    delete x;
    EXPECT_EQ(p->child, y);
    EXPECT_EQ(y->brother, nullptr);
    // Deleting a parent from inside its child's OnMove ends the pass cleanly.
    y->action = [&] { delete p; };
    EXPECT_EQ(pass(), "y ~p ~y ");
    EXPECT_EQ(QeTask::top, nullptr);
  });
}

}  // namespace
