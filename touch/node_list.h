#pragma once
// TmyNode and TmyNodeList: the collapsible tree behind the touch tree view.
// A node owns its child list; a list owns its nodes. Data is the caller's
// object (not owned); Text a caption for the owner's painting.
//
// Every list of one tree shares a count of destroyed nodes, so a view that
// keeps pointers to visible nodes can tell that a node it shows is gone
// (a child list cleared behind its back) and rebuild before using them.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TmyNodeList;

class TmyNode {
public:
    explicit TmyNode(TmyNodeList* ParentList);
    ~TmyNode();
    TmyNode(const TmyNode&) = delete;
    TmyNode& operator=(const TmyNode&) = delete;

    bool Expanded() const { return FExpanded; }
    // Always false for a node without children.
    void SetExpanded(bool Value);
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    TmyNodeList& Children() { return *FChildren; }
    const TmyNodeList& Children() const { return *FChildren; }
    TmyNodeList* ParentList() const { return FParentList; }
    QString Text;
    // Fired (with this node) whenever Children reports a change.
    std::function<void(TmyNode*)> OnChange;

    bool HasChildren() const;
    // Nullptr for a root node.
    TmyNode* GetParent() const;
    int GetLevel() const;
    // The parent at odd depths (1, 3, ...), else nullptr.
    TmyNode* GetRootParent() const;
    // Collapses this node and its whole subtree.
    void Collapse();
    // Expands every ancestor, nearest first.
    void ExpandParents();

private:
    friend class TmyNodeList;
    TmyNodeList* FParentList;
    std::shared_ptr<int> FDestroyed;
    std::unique_ptr<TmyNodeList> FChildren;
    bool FExpanded = false;
    void* FData = nullptr;
};

class TmyNodeList {
public:
    // Owner: the parent node; nullptr for a root list.
    explicit TmyNodeList(TmyNode* Owner = nullptr);
    ~TmyNodeList();
    TmyNodeList(const TmyNodeList&) = delete;
    TmyNodeList& operator=(const TmyNodeList&) = delete;

    TmyNode* Owner() const { return FOwner; }
    TmyNode* Add();
    // A new node has no children, so it stays collapsed whatever Expanded says.
    TmyNode* AddObject(void* Data, bool Expanded);
    void Clear();
    int GetCount() const { return int(FItems.size()); }
    // Nullptr outside the list.
    TmyNode* GetNode(int Index) const;
    int IndexOf(const TmyNode* Node) const;

    void BeginUpdate() { ++FUpdateCount; }
    // At 0 (never below) Changed.
    void EndUpdate();
    void Changed();
    // Collapses every node of the subtree (one change).
    void CollapseAll();
    // Nodes reached through expanded nodes.
    int GetVisibleCount() const;
    // Depth first, in list order: a node, then its visible children when expanded.
    void AddVisibleNodes(std::vector<TmyNode*>& List) const;

    std::function<void(TmyNodeList*)> OnChange;
    bool SingleExpand = false;
    // Nodes of this tree destroyed so far.
    int DestroyedCount() const { return *FDestroyed; }

private:
    friend class TmyNode;
    TmyNode* FOwner;
    std::shared_ptr<int> FDestroyed;
    std::vector<std::unique_ptr<TmyNode>> FItems;
    int FUpdateCount = 0;
};
