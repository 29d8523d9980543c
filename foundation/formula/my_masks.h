#pragma once
// LIKE patterns of the expression languages, compared ignoring case (both
// pattern and text are upper-cased):
//   %        any run of characters, also none (a run of "%" counts as one)
//   _        exactly one character (absorbed when it directly follows "%")
//   [...]    one character of a set; "[!...]" negates; "a-z" is a range
//   \% \_    a literal "%" or "_"; any other "\" is a literal backslash
// The matcher keeps one retry point (the latest "%"), so a match costs at
// most text length x pattern length steps, whatever the pattern.
#include <QString>
#include <utility>
#include <vector>

#include "foundation/runtime/tobject.h"

class TmyMask : public TObject {
  public:
    enum class TstateKind { Literal, AnyChar, CharSet };

    struct Tstate {
        bool AfterStar = false;  // a "%" stood before this state
        TstateKind Kind = TstateKind::Literal;
        char32_t Literal = 0;  // 0 in the last state: the end of the text
        bool Negate = false;
        std::vector<std::pair<char32_t, char32_t>> CharSet;  // inclusive ranges

        // Whether this state accepts the character (never the end of text).
        bool Accepts(char32_t c) const;
    };

    explicit TmyMask(const QString& Pattern);

    bool Matches(const QString& Text) const;

    const std::vector<Tstate>& States() const { return FStates; }
    int StateCount() const { return int(FStates.size()); }

  private:
    std::vector<Tstate> FStates;
};

// Compiles Pattern and matches Text against it.
bool MatchesPattern(const QString& Text, const QString& Pattern);
