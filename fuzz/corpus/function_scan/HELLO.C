/* HELLO.C : 挨拶をして、渡された引数を順に表示する */
#include <stdio.h>

int main(int argc, char *argv[])
{
    int i;

    printf("こんにちは、LSI C-86 の世界へ！\n");
    for (i = 1; i < argc; i++) {
        printf("引数%d : %s\n", i, argv[i]);
    }
    return 0;
}
