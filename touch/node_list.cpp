/*
 * Keeps a tree in which each node owns its child list and each list owns its nodes, all sharing
 * one heap counter of destroyed nodes handed down from the root list. A list reports adds, clears
 * and finished updates through OnChange; a node repeats its child list's report as its own event.
 * Expansion only sticks on nodes that have children.
 */
#include "touch/node_list.h"

#include <utility>

// FDestroyed is declared before FChildren, so the child list built here finds this node's counter
// already set and joins the same tree.
TmyNode::TmyNode(TmyNodeList* ParentList)
    : FParentList(ParentList),
      FDestroyed(ParentList ? ParentList->FDestroyed : std::make_shared<int>(0)),
      FChildren(std::make_unique<TmyNodeList>(this)) {
    FChildren->OnChange = [this](TmyNodeList*) {
        if (OnChange) OnChange(this);
    };
}

// The children go first and count themselves, then this node counts itself: a node with three leaf
// children adds 4.
TmyNode::~TmyNode() {
    FChildren->OnChange = nullptr;
    FChildren.reset();
    ++*FDestroyed;
}

bool TmyNode::HasChildren() const {
    return FChildren->GetCount() > 0;
}

void TmyNode::SetExpanded(bool Value) {
    FExpanded = Value && HasChildren();
}

TmyNode* TmyNode::GetParent() const {
    return FParentList ? FParentList->Owner() : nullptr;
}

int TmyNode::GetLevel() const {
    int level = 0;
    for (TmyNode* p = GetParent(); p; p = p->GetParent()) ++level;
    return level;
}

TmyNode* TmyNode::GetRootParent() const {
    // Parent at odd depth: the chain above alternates.
    TmyNode* parent = GetParent();
    if (!parent) return nullptr;
    return GetLevel() % 2 == 1 ? parent : nullptr;
}

void TmyNode::Collapse() {
    SetExpanded(false);
    FChildren->CollapseAll();
}

void TmyNode::ExpandParents() {
    for (TmyNode* p = GetParent(); p; p = p->GetParent()) p->SetExpanded(true);
}

TmyNodeList::TmyNodeList(TmyNode* Owner)
    : FOwner(Owner), FDestroyed(Owner ? Owner->FDestroyed : std::make_shared<int>(0)) {}

TmyNodeList::~TmyNodeList() {
    OnChange = nullptr;
    FItems.clear();
}

TmyNode* TmyNodeList::Add() {
    FItems.push_back(std::make_unique<TmyNode>(this));
    TmyNode* node = FItems.back().get();
    Changed();
    return node;
}

TmyNode* TmyNodeList::AddObject(void* Data, bool Expanded) {
    auto node = std::make_unique<TmyNode>(this);
    node->SetData(Data);
    node->SetExpanded(Expanded);
    FItems.push_back(std::move(node));
    TmyNode* result = FItems.back().get();
    Changed();
    return result;
}

// The destroyed count has already risen when Changed fires, so a handler that checks
// DestroyedCount sees it.
void TmyNodeList::Clear() {
    // Nodes go after they left the list, so no handler sees half a list.
    auto items = std::move(FItems);
    FItems.clear();
    items.clear();
    Changed();
}

TmyNode* TmyNodeList::GetNode(int Index) const {
    return Index >= 0 && Index < GetCount() ? FItems[size_t(Index)].get() : nullptr;
}

int TmyNodeList::IndexOf(const TmyNode* Node) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Node) return int(i);
    return -1;
}

// The clamp keeps an unmatched EndUpdate from leaving the count negative, which would mute
// Changed.
void TmyNodeList::EndUpdate() {
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

void TmyNodeList::Changed() {
    if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// Only this list's report is batched; each node's Collapse still lets its own child list report.
void TmyNodeList::CollapseAll() {
    BeginUpdate();
    for (auto& node : FItems) node->Collapse();
    EndUpdate();
}

int TmyNodeList::GetVisibleCount() const {
    std::vector<TmyNode*> nodes;
    AddVisibleNodes(nodes);
    return int(nodes.size());
}

// Appends to List without clearing it. next is advanced before emplace_back, which may move the
// stack's storage. For A (open, with a1 and a2) followed by B, the order is A, a1, a2, B.
void TmyNodeList::AddVisibleNodes(std::vector<TmyNode*>& List) const {
    // An explicit stack: deep trees never exhaust the call stack.
    std::vector<std::pair<const TmyNodeList*, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [list, next] = stack.back();
        if (next >= list->FItems.size()) {
            stack.pop_back();
            continue;
        }
        TmyNode* node = list->FItems[next++].get();
        List.push_back(node);
        if (node->Expanded()) stack.emplace_back(&node->Children(), 0);
    }
}
