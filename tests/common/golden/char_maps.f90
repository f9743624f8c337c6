! Generates tests/common/golden/char_maps.txt: character maps and dynamic-range labels written
! with gfortran's own formatted output, for the character-map tests.
!   gfortran -o /tmp/char_maps char_maps.f90 && /tmp/char_maps > char_maps.txt
! Each case starts with a line "=== <name>"; the map text follows exactly as written.
program char_maps
  implicit none
  real :: a(512)
  real :: scale
  integer :: i

  ! 4 x 3 grid, one sign, magnitudes 0.5 .. 2000: computed scale 2000/999.
  a(1:12) = (/ 0.5, 10.0, 20.0, 100.0, 250.0, 333.0, 499.5, 500.0, 750.0, 1000.0, 1500.0, 2000.0 /)
  call show('one sign', 0, 4, 3, 40, a, scale)

  ! Both signs: -3 and +3 print -99 and 99.
  a(1:4) = (/ -3.0, 3.0, 0.0, 1.5 /)
  call show('both signs', 0, 2, 2, 40, a, scale)

  ! All negative (and a zero): printed as positive numbers.
  a(1:6) = (/ -1.0, -2.0, 0.0, -4.0, -0.25, -8.0 /)
  call show('all negative', 0, 3, 2, 40, a, scale)

  ! Given scale: halves away from zero, and values that do not fit three columns.
  a(1:6) = (/ 0.5, -0.5, 2.5, 999.0, 1000.0, -100.0 /)
  scale = 1.0
  call show('fixed scale', 1, 3, 2, 40, a, scale)

  ! 100 x 5 grid with W = 40: every second column and row, 40 columns 11..89, rows 2 and 4.
  do i = 1, 500
    a(i) = real(i)
  end do
  call show('wide grid', 0, 100, 5, 40, a, scale)

  ! 512 x 1 grid with W = 40: no rows fit; the map is its head and closing lines.
  do i = 1, 512
    a(i) = real(i)
  end do
  call show('no rows', 0, 512, 1, 40, a, scale)

  write(*,'(A)') '=== labels'
  call label_root(1)
  call label_root(2)
  call label_root(50)
  call label_log(2000.0)
  call label_log(0.0)
  call label_log(1.0e-7)

contains

  subroutine show(name, mode, nx, ny, w, a, scale)
    character(*), intent(in) :: name
    integer, intent(in) :: mode, nx, ny, w
    real, intent(in) :: a(ny, nx)
    real, intent(inout) :: scale
    integer :: imin, imax, istep, jmin, jmax, jstep
    write(*,'(2A)') '=== ', name
    call map_window(w, nx, ny, imin, imax, istep, jmin, jmax, jstep)
    call print_map(mode, nx, ny, 'Re_Ex(x,y,z0)   ', a, scale, imin, imax, istep, jmin, jmax, jstep)
  end subroutine

  subroutine map_window(w, nx, ny, imin, imax, istep, jmin, jmax, jstep)
    integer, intent(in) :: w, nx, ny
    integer, intent(out) :: imin, imax, istep, jmin, jmax, jstep
    integer :: n, m
    istep = 1
    if (2*w <= nx) istep = 2
    n = min(w, (nx - 1)/istep + 1)
    imin = (nx + 1 - istep*(n - 1))/2
    imax = imin + istep*(n - 1)
    jstep = istep
    m = min(w*ny/nx, (ny - 1)/jstep + 1)
    jmin = (ny + 1 - jstep*(m - 1))/2
    jmax = jmin + jstep*(m - 1)
  end subroutine

  subroutine print_map(mode, nx, ny, title, a, scale, imin, imax, istep, jmin, jmax, jstep)
    integer, intent(in) :: mode, nx, ny, imin, imax, istep, jmin, jmax, jstep
    character(16), intent(in) :: title
    real, intent(in) :: a(ny, nx)
    real, intent(inout) :: scale
    character(3) :: rule(42)
    real :: amin, amax, r, rlim
    logical :: neg, pos
    integer :: i, j, ncol
    ncol = 0
    do i = imin, imax, istep
      ncol = ncol + 1
    end do
    rule = '   '
    rule(1:ncol) = '***'
    ! An empty window has no values: both extremes start at 0.
    amin = 0.0
    if (jmax >= jmin .and. imax >= imin) amin = abs(a(jmin, imin))
    amax = amin
    neg = .false.
    pos = .false.
    do j = jmin, jmax, jstep
      do i = imin, imax, istep
        amin = min(amin, abs(a(j, i)))
        amax = max(amax, abs(a(j, i)))
        if (a(j, i) < 0.0) neg = .true.
        if (a(j, i) > 0.0) pos = .true.
      end do
    end do
    if (mode <= 0) then
      amin = amin + 1.0e-20
      amax = amax + 1.0e-20
      r = amax/amin
      rlim = 999.0
      if (neg .and. pos) rlim = 99.0
      r = min(r, rlim)
      r = max(r, 99.0)
      if (neg .and. .not. pos) r = -r
      scale = amax/r
    end if
    write(*,'(3/,'' ****'',42A3,2/,'' '',A20,''  SCALE='',1P,E14.6,2/)') rule, title, scale
    write(*,'(''     '',42I3)') (i, i = imin, imax, istep)
    write(*,'(''    *'',42A3)') rule
    do j = jmin, jmax, jstep
      write(*,'('' '',I3,''*'',42I3)') j, (nint(a(j, i)/scale), i = imin, imax, istep)
    end do
    write(*,'('' ****'',42A3,3/)') rule
  end subroutine

  subroutine label_root(n)
    integer, intent(in) :: n
    character(16) :: label
    label = ' '
    write(label, '(A,I2)') 'A^1/', 2*n + 1
    write(*,'(A)') label
  end subroutine

  subroutine label_log(amax)
    real, intent(in) :: amax
    character(16) :: label
    label = ' '
    write(label, '(A,1P,E7.1,A)') 'sA*Lg', amax, '/|A|'
    write(*,'(A)') label
  end subroutine

end program
