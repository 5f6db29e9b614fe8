#include "board.h"

#include <gtest/gtest.h>

TEST(Board, NewBoardIsAllOff)
{
    Board board;
    EXPECT_TRUE(board.isAllOff());
}
