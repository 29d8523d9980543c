/*
 * Presents a tree of TmyNode as list rows: FVisible holds the visible nodes in depth-first order,
 * and ItemCount follows its size. Lookups and events first call CheckNodes, so the vector is
 * rebuilt before a freed node could be read. A change of expansion rebuilds the rows and then
 * finds the focused and top nodes again by identity, inside the update, index-change and scroll
 * locks.
 */
#include "touch/jaxo_tree_model.h"

#include <algorithm>

#include "platform/virtual_keys.h"

// One open branch at a time by default; a change that the root list reports rebuilds the rows.
TjaxoTreeModel::TjaxoTreeModel() {
    FRoot.SingleExpand = true;
    FRoot.OnChange = [this](TmyNodeList*) { RebuildVisibleNodes(); };
}

// Unhooks the rebuild before FRoot is torn down, so no report from it reaches this half-destroyed
// model.
TjaxoTreeModel::~TjaxoTreeModel() {
    FRoot.OnChange = nullptr;
    FVisible.clear();
}

// A different count means some node was freed since the last rebuild, and FVisible may still hold
// its pointer.
void TjaxoTreeModel::CheckNodes() {
    if (FRoot.DestroyedCount() != FDestroyedSeen) RebuildVisibleNodes();
}

TmyNode* TjaxoTreeModel::GetNode(int Row) {
    CheckNodes();
    return Row >= 0 && Row < int(FVisible.size()) ? FVisible[size_t(Row)] : nullptr;
}

int TjaxoTreeModel::GetVisibleNodeCount() {
    CheckNodes();
    return int(FVisible.size());
}

int TjaxoTreeModel::RowOfNode(const TmyNode* Node) {
    CheckNodes();
    if (!Node) return -1;
    const auto it = std::find(FVisible.begin(), FVisible.end(), Node);
    return it == FVisible.end() ? -1 : int(it - FVisible.begin());
}

TmyNode* TjaxoTreeModel::GetSelectedNode() {
    return GetNode(ItemIndex());
}

void* TjaxoTreeModel::GetItemData(int Index) {
    if (OnGetData) return TjaxoListModel::GetItemData(Index);
    TmyNode* node = GetNode(Index);
    return node ? node->Data() : nullptr;
}

// FDestroyedSeen is read after the walk, so CheckNodes stays quiet until another node goes.
void TjaxoTreeModel::RebuildVisibleNodes() {
    UpdateItemCount(0);
    FVisible.clear();
    FRoot.AddVisibleNodes(FVisible);
    FDestroyedSeen = FRoot.DestroyedCount();
    UpdateItemCount(int(FVisible.size()));
}

// Node and top are kept as pointers because the rebuild renumbers the rows. With SingleExpand
// everything is closed, the path to node is reopened, and Value is applied again because
// CollapseAll closed node too.
void TjaxoTreeModel::ExpandSelected(bool Toggle, bool Value) {
    if (NoExpand) return;
    CheckNodes();
    BeginUpdate();
    BeginItemIndexChange();
    BeginScrollNotify();
    if (FItemCount > 0 && FItemIndex >= 0 && FItemIndex < int(FVisible.size())) {
        TmyNode* node = FVisible[size_t(FItemIndex)];
        TmyNode* top = GetNode(FTopIndex);
        if (node->HasChildren()) {
            if (Toggle) Value = !node->Expanded();
            node->SetExpanded(Value);
            if (FRoot.SingleExpand) {
                FRoot.CollapseAll();
                node->ExpandParents();
                node->SetExpanded(Value);
            }
            RebuildVisibleNodes();
            const int row = RowOfNode(node);
            SetItemIndex(row);
            const int topRow = RowOfNode(top);
            if (topRow >= 0) DoSetTopIndex(topRow);
            // Opened branch: with 8 rows on screen and 8 or more visible descendants, the node
            // moves to the top. Otherwise, at top 0 with its last child on row 9, 9 - 0 >= 8
            // scrolls row 9 in as the last full row.
            if (node->Expanded()) {
                const int rows = GetVisibleRowCount();
                if (node->Children().GetVisibleCount() >= rows) {
                    DoSetTopIndex(row);
                } else {
                    const int last =
                        RowOfNode(node->Children().GetNode(node->Children().GetCount() - 1));
                    if (last >= 0 && last - FTopIndex >= rows) ScrollIntoViewBottom(last);
                }
            }
        }
    }
    EndScrollNotify();
    EndItemIndexChange();
    EndUpdate();
}

void TjaxoTreeModel::GotoNode(TmyNode* Node, bool Expand) {
    const int row = RowOfNode(Node);
    if (row < 0) return;
    BeginUpdate();
    SetItemIndex(row);
    if (Expand) ExpandSelected(false, true);
    EndUpdate();
}

void TjaxoTreeModel::SetSelectedNode(TmyNode* Node) {
    // One index report and one scroll report for the whole move.
    BeginUpdate();
    BeginItemIndexChange();
    BeginScrollNotify();
    ClearSelection();
    if (!Node) {
        SetItemIndex(-1);
    } else {
        const int row = RowOfNode(Node);
        if (row >= 0) SetItemIndex(row);
    }
    // An invisible Node leaves ItemIndex untouched here, and ExpandSelected then opens whatever
    // row is focused.
    ExpandSelected(false, true);
    EndScrollNotify();
    EndItemIndexChange();
    EndUpdate();
}

void TjaxoTreeModel::TapToggle(int X, int Y, TlistModifiers Mods, bool Up) {
    BeginUpdate();
    BeginItemIndexChange();
    if (Up)
        TjaxoListModel::MouseUp(X, Y, Mods);
    else
        TjaxoListModel::MouseDown(X, Y, Mods);
    // Toggle is true, so a tap flips the focused row; there is no toggle while the row-button
    // strip is open.
    if (FItemCount > 0 && FItemIndex >= 0 && !FButtonsShown) ExpandSelected(true, true);
    EndItemIndexChange();
    EndUpdate();
}

void TjaxoTreeModel::MouseDown(int X, int Y, TlistModifiers Mods) {
    CheckNodes();
    // ExpandOnMouseUp decides whether press or release toggles; the other event gets only the
    // plain list handling.
    if (ExpandOnMouseUp)
        TjaxoListModel::MouseDown(X, Y, Mods);
    else
        TapToggle(X, Y, Mods, false);
}

void TjaxoTreeModel::MouseUp(int X, int Y, TlistModifiers Mods) {
    CheckNodes();
    if (ExpandOnMouseUp)
        TapToggle(X, Y, Mods, true);
    else
        TjaxoListModel::MouseUp(X, Y, Mods);
}

void TjaxoTreeModel::KeyDown(int Key, TlistModifiers Mods) {
    CheckNodes();
    BeginUpdate();
    // Left closes an open branch or moves to the parent. Right opens a closed branch, or steps to
    // the next row, which depth-first order makes its first child. The key then also reaches the
    // list model's own handling.
    if (TmyNode* node = GetSelectedNode()) {
        if (Key == VK_LEFT) {
            if (node->Expanded() && node->HasChildren()) {
                ExpandSelected(false, false);
            } else if (TmyNode* parent = node->GetParent()) {
                ClearSelection();
                SetItemIndex(RowOfNode(parent));
            }
        } else if (Key == VK_RIGHT && node->HasChildren()) {
            if (node->Expanded()) {
                ClearSelection();
                SetItemIndex(FItemIndex + 1);
            } else {
                ExpandSelected(false, true);
            }
        }
    }
    EndUpdate();
    TjaxoListModel::KeyDown(Key, Mods);
}
