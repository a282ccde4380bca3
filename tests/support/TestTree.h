#ifndef KAVREL_TESTS_TESTTREE_H
#define KAVREL_TESTS_TESTTREE_H

// A temporary folder for one test, removed with everything in it when the
// object goes. Files are written by their path relative to the folder.

#include <string>

class TestTree {
public:
    TestTree();
    ~TestTree();
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    const std::string& root() const { return rootPath; }
    std::string path(const std::string& relative) const { return rootPath + "/" + relative; }

    // Creates the file (and its folders) with the given bytes; returns its path.
    std::string write(const std::string& relative, const std::string& contents) const;
    // Creates the folder and its parents; returns its path.
    std::string makeDir(const std::string& relative) const;

private:
    std::string rootPath;
};

// Changes the working directory for the life of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous;
};

// The whole contents of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

#endif
