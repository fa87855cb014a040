#pragma once
// The Content of the section index pages and of the home page, built by hand.
#include <string>

#include "site/site.h"

// The card list of a section index page: one link per page with its title and, when it
// has one, its description.
void appendCardFragment(std::string& out, const Section& sec);

// The home page body: the intro paragraph, then per section a linked heading and a list
// of its pages.
void appendHomeFragment(std::string& out, const SectionList& sections);
