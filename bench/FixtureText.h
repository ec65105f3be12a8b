#pragma once

#include <QString>
#include <random>
#include <vector>

// Made-up but plausible texts for generated databases: company names, project titles and the
// descriptions people type into a session. Everything comes from the random engine it is given,
// so one seed always gives the same texts.
class FixtureText {
  public:
    explicit FixtureText(std::mt19937_64& random) : random_(random) {}

    // `count` different company names (different without regard to case), each at most 50
    // characters.
    std::vector<QString> CompanyNames(int count);
    // A project title of at most 50 characters; `client` may lend its first word.
    QString ProjectTitle(const QString& client);
    // A description of 20 to 400 characters made of one or more sentences.
    QString SessionMemo();

  private:
    int Between(int low, int high);  // inclusive
    template <typename List>
    QString Pick(const List& list);
    QString CompanyName();
    QString Sentence();

    std::mt19937_64& random_;
};
