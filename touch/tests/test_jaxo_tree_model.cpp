#include <gtest/gtest.h>

#include <QStringList>

#include "platform/virtual_keys.h"
#include "touch/jaxo_tree_model.h"

namespace {

// Rows of 16 in 100 pixels (six full rows). Roots A (a0..aN), B (b0 with
// b0x, b0y), C (a leaf).
struct Ttree : TjaxoTreeModel {
    explicit Ttree(int AChildren = 3) {
        SetSize(200, 100);
        OnItemIndexChange = [this] { ++IndexChanges; };
        OnScroll = [this] { ++Scrolls; };
        TmyNodeList& root = GetNodes();
        root.BeginUpdate();
        A = Node(root, "A");
        for (int i = 0; i < AChildren; ++i) Node(A->Children(), "a" + QString::number(i));
        B = Node(root, "B");
        B0 = Node(B->Children(), "b0");
        Node(B0->Children(), "b0x");
        Node(B0->Children(), "b0y");
        C = Node(root, "C");
        root.EndUpdate();
        IndexChanges = Scrolls = 0;
    }
    static TmyNode* Node(TmyNodeList& List, const QString& Text) {
        TmyNode* n = List.Add();
        n->Text = Text;
        return n;
    }
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < GetVisibleNodeCount(); ++i) rows << GetNode(i)->Text;
        return rows;
    }
    void TapRow(int Row) {
        const int y = (Row - TopIndex()) * ItemHeight() + 2;
        MouseDown(10, y, {});
        MouseUp(10, y, {});
    }
    TmyNode *A, *B, *B0, *C;
    int IndexChanges = 0, Scrolls = 0;
};

TEST(NodeList, NodesAndLevels) {
    Ttree t;
    EXPECT_EQ(t.Rows(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(t.A->GetLevel(), 0);
    TmyNode* b0x = t.B0->Children().GetNode(0);
    EXPECT_EQ(b0x->GetLevel(), 2);
    EXPECT_EQ(t.A->GetRootParent(), nullptr);
    EXPECT_EQ(t.B0->GetRootParent(), t.B);
    EXPECT_EQ(b0x->GetRootParent(), nullptr);
    EXPECT_EQ(b0x->GetParent(), t.B0);
    EXPECT_EQ(t.GetNodes().GetNode(7), nullptr);
    EXPECT_EQ(t.GetNodes().IndexOf(t.C), 2);
    // AddObject(obj, true) stays collapsed, also after children come.
    int data = 7;
    TmyNode* d = t.GetNodes().AddObject(&data, true);
    EXPECT_FALSE(d->Expanded());
    t.Node(d->Children(), "d0");
    EXPECT_FALSE(d->Expanded());
    EXPECT_EQ(t.GetItemData(3), &data);
    // A child list's change reaches its node, not the view.
    int nodeChanges = 0;
    t.A->OnChange = [&](TmyNode* n) { nodeChanges += n == t.A; };
    t.IndexChanges = 0;
    t.Node(t.A->Children(), "a9");
    EXPECT_EQ(nodeChanges, 1);
    EXPECT_EQ(t.IndexChanges, 0);
}

TEST(TreeView, TapTogglesParentsAndSelectsLeaves) {
    Ttree t;
    t.TapRow(0);
    EXPECT_EQ(t.Rows(), (QStringList{"A", "a0", "a1", "a2", "B", "C"}));
    EXPECT_EQ(t.ItemIndex(), 0);
    EXPECT_EQ(t.GetSelectedNode(), t.A);
    t.TapRow(2);  // a leaf: only selected
    EXPECT_EQ(t.Rows().size(), 6);
    EXPECT_EQ(t.GetSelectedNode()->Text, "a1");
    t.TapRow(0);  // an open parent closes
    EXPECT_EQ(t.Rows(), (QStringList{"A", "B", "C"}));
    // Single expand: opening B closes A; opening b0 keeps only its path.
    t.TapRow(0);
    t.TapRow(4);
    EXPECT_EQ(t.Rows(), (QStringList{"A", "B", "b0", "C"}));
    t.TapRow(2);
    EXPECT_EQ(t.Rows(), (QStringList{"A", "B", "b0", "b0x", "b0y", "C"}));
    EXPECT_TRUE(t.B->Expanded());
    EXPECT_FALSE(t.A->Expanded());
    // With NoExpand a tap only selects.
    t.NoExpand = true;
    t.TapRow(1);
    EXPECT_EQ(t.Rows().size(), 6);
    EXPECT_EQ(t.ItemIndex(), 1);
}

TEST(TreeView, ButtonStripOpenStopsToggling) {
    Ttree t;
    t.OnGetButtonCount = [](int& n) { n = 2; };
    t.SetSelectedNode(t.C);
    t.MouseDown(195, 2 * 16 + 2, {});  // the square of the selected row opens the strip
    t.MouseUp(195, 2 * 16 + 2, {});
    ASSERT_TRUE(t.ButtonsShown());
    t.GotoNode(t.A, false);
    t.ShowButtons();
    t.MouseDown(195, 2, {});  // the square again: closes the strip, so the tap toggles A
    EXPECT_FALSE(t.ButtonsShown());
    EXPECT_TRUE(t.A->Expanded());
}

TEST(TreeView, ExpandKeepsTopRowUnlessBranchNeedsRoom) {
    // A long list of roots, the fourth with two children.
    Ttree t(0);
    TmyNodeList& root = t.GetNodes();
    root.BeginUpdate();
    for (int i = 0; i < 20; ++i) Ttree::Node(root, "r" + QString::number(i));
    TmyNode* r12 = root.GetNode(3 + 12);
    Ttree::Node(r12->Children(), "c0");
    Ttree::Node(r12->Children(), "c1");
    TmyNode* r5 = root.GetNode(3 + 5);
    for (int i = 0; i < 8; ++i) Ttree::Node(r5->Children(), "d" + QString::number(i));
    root.EndUpdate();
    // r12 in the middle of the page: the top row stays.
    t.SetTopIndex(12);
    t.SetItemIndex(15);
    t.IndexChanges = t.Scrolls = 0;
    t.ExpandSelected(true, false);
    EXPECT_TRUE(r12->Expanded());
    EXPECT_EQ(t.TopIndex(), 12);
    EXPECT_EQ(t.GetSelectedNode(), r12);
    EXPECT_EQ(t.IndexChanges, 1);
    EXPECT_EQ(t.Scrolls, 1);
    // r12 on the last row: its last child becomes the last visible row.
    t.ExpandSelected(false, false);
    t.SetTopIndex(10);
    t.SetItemIndex(15);
    t.ExpandSelected(false, true);
    EXPECT_EQ(t.GetLastVisibleIndex(), 17);
    EXPECT_EQ(t.GetNode(17)->Text, "c1");
    // A branch that fills a page moves its node to the top.
    t.GotoNode(r5, true);
    EXPECT_EQ(t.TopIndex(), 8);
    EXPECT_EQ(t.GetNode(t.TopIndex()), r5);
    EXPECT_FALSE(r12->Expanded());
}

TEST(TreeView, KeysAndSelectedNode) {
    Ttree t;
    t.SetSelectedNode(t.B);
    EXPECT_EQ(t.Rows(), (QStringList{"A", "B", "b0", "C"}));
    t.KeyDown(VK_RIGHT, {});  // open: down to the first child
    EXPECT_EQ(t.GetSelectedNode(), t.B0);
    t.KeyDown(VK_RIGHT, {});  // closed with children: opens
    EXPECT_TRUE(t.B0->Expanded());
    t.KeyDown(VK_LEFT, {});  // open: closes
    EXPECT_FALSE(t.B0->Expanded());
    t.KeyDown(VK_LEFT, {});  // closed: up to the parent
    EXPECT_EQ(t.GetSelectedNode(), t.B);
    EXPECT_TRUE(t.GetSelected(1));
    // nil: no row, one report of each kind.
    t.IndexChanges = t.Scrolls = 0;
    t.SetSelectedNode(nullptr);
    EXPECT_EQ(t.ItemIndex(), -1);
    EXPECT_EQ(t.IndexChanges, 1);
    EXPECT_EQ(t.Scrolls, 1);
    // An invisible node changes nothing.
    t.GotoNode(t.B0->Children().GetNode(1), true);
    EXPECT_EQ(t.ItemIndex(), -1);
}

TEST(TreeView, ClearedChildListIsNeverPainted) {
    Ttree t;
    t.SetSelectedNode(t.A);
    ASSERT_EQ(t.GetVisibleNodeCount(), 6);
    t.A->Children().Clear();  // the view is not told
    EXPECT_EQ(t.Rows(), (QStringList{"A", "B", "C"}));
    t.CollapseAll();
    EXPECT_EQ(t.ItemIndex(), -1);
    t.GetNodes().Clear();
    EXPECT_EQ(t.ItemCount(), 0);
    EXPECT_EQ(t.GetSelectedNode(), nullptr);
}

}  // namespace
