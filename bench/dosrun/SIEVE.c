/* The sieve of Eratosthenes over 8191 odd numbers, as many rounds as the
   first argument says (10 without it): the count of primes found and a sum
   over them, printed. */
#include <stdio.h>
#include <stdlib.h>

#define SIZE 8190

static char flags[SIZE + 1];

int main(int argc, char **argv) {
  int i, k, prime, count, round, rounds;
  unsigned long sum;
  rounds = argc > 1 ? atoi(argv[1]) : 10;
  count = 0;
  sum = 0;
  for (round = 0; round < rounds; round++) {
    count = 0;
    sum = 0;
    for (i = 0; i <= SIZE; i++) flags[i] = 1;
    for (i = 0; i <= SIZE; i++) {
      if (flags[i]) {
        prime = i + i + 3;
        for (k = i + prime; k <= SIZE; k += prime) flags[k] = 0;
        count++;
        sum += prime;
      }
    }
  }
  printf("%d %lu\n", count, sum);
  return 0;
}
