// The movie library is found only by its full path and only when it has
// both of its functions; what it does with a call comes back unchanged.

#include "portal/movie_library.h"

#include <gtest/gtest.h>

namespace {

TEST(MovieLibrary, LoadsOnlyAWholeLibraryByItsFullPath) {
    EXPECT_NE(nullptr, loadMovieLibrary(QUORVEL_MOVIE_LIBRARY));
    // A bare name would go through the system's search: refused.
    EXPECT_EQ(nullptr, loadMovieLibrary(kMovieLibraryFileName));
    EXPECT_EQ(nullptr, loadMovieLibrary(std::string(QUORVEL_MOVIE_LIBRARY) + ".missing"));
    // A real library without the two functions (the ads library).
    EXPECT_EQ(nullptr, loadMovieLibrary(QUORVEL_ADS_LIBRARY));
}

TEST(MovieLibrary, PassesTheLibrarysRefusalsThrough) {
    std::unique_ptr<MovieLibrary> movies = loadMovieLibrary(QUORVEL_MOVIE_LIBRARY);
    ASSERT_NE(nullptr, movies);
    // The caller's instance goes along: the library's first check passes, and
    // each later check gives its own code.
    EXPECT_EQ(-2, movies->show(0, 225, 220, 0, 205, "movie.swf", 1024, 11044));
    EXPECT_EQ(-3, movies->show(0, 225, 220, 370, 205, "", 1024, 11044));
    EXPECT_EQ(-5, movies->show(0, 225, 220, 370, 205, "no such movie.swf", 1024, 11044));
}

TEST(MovieLibrary, WithoutTheLibraryBesideTheProgramNothingShows) {
    // The test program's folder holds no movie library.
    EXPECT_EQ(kNoMovieWindow,
              movieLibrary()->show(0, 225, 220, 370, 205, "movie.swf", 1024, 11044));
}

}  // namespace
