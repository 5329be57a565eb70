/*
 * ファイル名 :
 * 内容       :
 * 作成日     :
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char *argv[])
{
    int i;

    for (i = 1; i < argc; i++) {
        printf("引数%d : %s\n", i, argv[i]);
    }
    return 0;
}
